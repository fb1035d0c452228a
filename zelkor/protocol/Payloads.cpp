/*
 * Lays out the bytes that each command carries as the payload of a frame. Structs are written
 * field by field at fixed offsets, so their padding never reaches the wire, and each encoder has a
 * decoder that must keep the same offsets and size. The decoders check the size before they read a
 * field. RequestFits and AnswerFits choose a decoder by command and keep only whether it accepted
 * the bytes. Nothing is shared between calls.
 */
#include "Payloads.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace zelkor {

Bytes EncodeHelloAnswer(std::uint32_t session) {
    Bytes bytes(4);
    PutU32(bytes.data(), session);
    return bytes;
}

bool DecodeHelloAnswer(const std::uint8_t* data, std::size_t size, std::uint32_t& session) {
    if (size != 4) {
        return false;
    }
    session = GetU32(data);
    return true;
}

Bytes EncodeVersionText(const std::string& text) {
    // strlen finds the first zero byte inside the string, which text.size() counts past. A text of
    // 200 bytes with a zero at index 5 gives 5 bytes; without a zero it gives 127.
    const std::size_t length = std::min({text.size(), kMaxVersionText, std::strlen(text.c_str())});
    return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

bool DecodeVersionText(const std::uint8_t* data, std::size_t size, std::string& text) {
    // The encoder stops at a zero byte, so one in the payload means it was not made there. An
    // empty payload passes as an empty text, and 128 bytes are refused.
    if (size > kMaxVersionText || std::find(data, data + size, 0) != data + size) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(data), size);
    return true;
}

Bytes EncodeSerial(const std::array<std::uint8_t, kSerialSize>& serial) {
    return Bytes(serial.begin(), serial.end());
}

bool DecodeSerial(const std::uint8_t* data, std::size_t size,
                  std::array<std::uint8_t, kSerialSize>& serial) {
    // The size must match exactly, as copy_n takes kSerialSize bytes whatever size says.
    if (size != kSerialSize) {
        return false;
    }
    std::copy_n(data, kSerialSize, serial.begin());
    return true;
}

Bytes EncodeDateTime(const DateTimeSetting& setting) {
    Bytes bytes(8);
    PutU32(&bytes[0], setting.packedTime);
    PutU32(&bytes[4], setting.packedDate);
    return bytes;
}

bool DecodeDateTime(const std::uint8_t* data, std::size_t size, DateTimeSetting& setting) {
    if (size != 8) {
        return false;
    }
    setting.packedTime = GetU32(&data[0]);
    setting.packedDate = GetU32(&data[4]);
    return true;
}

Bytes EncodeChannelsStat(const ChannelsStat& stat) {
    Bytes bytes(8);
    // Four words of two bytes fill the 8 bytes: word 3 goes to offsets 6 and 7. A change to the
    // number of words needs the literal size changed here and in the decoder.
    for (std::size_t i = 0; i < stat.words.size(); ++i) {
        PutU16(&bytes[2 * i], stat.words[i]);
    }
    return bytes;
}

bool DecodeChannelsStat(const std::uint8_t* data, std::size_t size, ChannelsStat& stat) {
    if (size != 8) {
        return false;
    }
    for (std::size_t i = 0; i < stat.words.size(); ++i) {
        stat.words[i] = GetU16(&data[2 * i]);
    }
    return true;
}

Bytes EncodeChannel(std::uint8_t channel) {
    // The braces make a vector holding one byte, the channel. Parentheses would make a vector of
    // that many zero bytes.
    return Bytes{channel};
}

bool DecodeChannel(const std::uint8_t* data, std::size_t size, std::uint8_t& channel) {
    if (size != 1) {
        return false;
    }
    channel = data[0];
    return true;
}

Bytes EncodeChannelValue(const ChannelValue& setting) {
    Bytes bytes(3);
    bytes[0] = setting.channel;
    // The value follows the channel directly, at offset 1, which gives 3 bytes in all.
    PutU16(&bytes[1], setting.value);
    return bytes;
}

bool DecodeChannelValue(const std::uint8_t* data, std::size_t size, ChannelValue& setting) {
    if (size != 3) {
        return false;
    }
    setting.channel = data[0];
    setting.value = GetU16(&data[1]);
    return true;
}

Bytes EncodeWord(std::uint16_t value) {
    Bytes bytes(2);
    PutU16(bytes.data(), value);
    return bytes;
}

bool DecodeWord(const std::uint8_t* data, std::size_t size, std::uint16_t& value) {
    if (size != 2) {
        return false;
    }
    value = GetU16(data);
    return true;
}

// 0 flag u8, 1 number u16, 3 session u32
Bytes EncodeTransactionAck(const TransactionAck& ack) {
    Bytes bytes(kTransactionAckSize);
    // The number and session are written even when the flag is 0, so the payload has the same size
    // with or without an acknowledgement.
    bytes[0] = ack.hasAck ? 1 : 0;
    PutU16(&bytes[1], ack.number);
    PutU32(&bytes[3], ack.session);
    return bytes;
}

bool DecodeTransactionAck(const std::uint8_t* data, std::size_t size, TransactionAck& ack) {
    // The size is tested first, so data[0] is not read from an empty payload. A flag other than 0
    // or 1 is refused rather than taken as true.
    if (size != kTransactionAckSize || data[0] > 1) {
        return false;
    }
    ack.hasAck = data[0] == 1;
    ack.number = GetU16(&data[1]);
    ack.session = GetU32(&data[3]);
    return true;
}

//  0 number u16, 2 channel u8, 3 event u16, 5 year u16, 7 month, 8 day, 9 hour, 10 minute,
// 11 second, 12 tag u32, 16 waiting u16, 18 session u32
Bytes EncodeTransactionAnswer(const TransactionAnswer& answer) {
    const TransactionEntry& entry = answer.entry;
    Bytes bytes(kTransactionAnswerSize);
    PutU16(&bytes[0], entry.number);
    bytes[2] = entry.channel;
    PutU16(&bytes[3], entry.eventCode);
    PutU16(&bytes[5], entry.when.year);
    bytes[7] = entry.when.month;
    bytes[8] = entry.when.day;
    bytes[9] = entry.when.hour;
    bytes[10] = entry.when.minute;
    bytes[11] = entry.when.second;
    PutU32(&bytes[12], entry.tag);
    // The entry ends at offset 15 with its tag; what follows belongs to the answer as a whole. The
    // last field starts at 18 and takes 4 bytes, which makes kTransactionAnswerSize.
    PutU16(&bytes[16], answer.waiting);
    PutU32(&bytes[18], answer.session);
    return bytes;
}

bool DecodeTransactionAnswer(const std::uint8_t* data, std::size_t size,
                             TransactionAnswer& answer) {
    if (size != kTransactionAnswerSize) {
        return false;
    }
    // The fields are filled before the channel is checked, so a refused answer has already
    // overwritten the output. Channel 0 is accepted along with 1 and 2. The date and time are
    // passed on as they came, without a range check.
    TransactionEntry& entry = answer.entry;
    entry.number = GetU16(&data[0]);
    entry.channel = data[2];
    entry.eventCode = GetU16(&data[3]);
    entry.when.year = GetU16(&data[5]);
    entry.when.month = data[7];
    entry.when.day = data[8];
    entry.when.hour = data[9];
    entry.when.minute = data[10];
    entry.when.second = data[11];
    entry.tag = GetU32(&data[12]);
    answer.waiting = GetU16(&data[16]);
    answer.session = GetU32(&data[18]);
    // A channel beyond the reader's two cannot be real.
    return entry.channel <= 2;
}

bool RequestFits(Command command, const std::uint8_t* data, std::size_t size) {
    // These only receive what the decoders write and are dropped on return. Using the real
    // decoders keeps the accepted shapes in one place, so a changed layout needs no second edit
    // here.
    DateTimeSetting dateTime;
    std::uint8_t channel = 0;
    ChannelValue setting;
    TransactionAck ack;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a command added to the table but not here. A value outside the enumeration reaches the final
    // return and is refused.
    switch (command) {
    case Command::Hello:
    case Command::GetVersionStr:
    case Command::ReadSerial:
    case Command::GetRfChannelsStat:
    case Command::ClearTransactions:
        return size == 0;
    case Command::SetDateTime:
        return DecodeDateTime(data, size, dateTime);
    // A getter names just the channel, 1 byte; the matching setter below adds the value, 3 bytes.
    case Command::GetTagMemTime:
    case Command::GetDumping:
        return DecodeChannel(data, size, channel);
    case Command::SetChannelActivity:
    case Command::SetTagMemTime:
    case Command::SetDumping:
        return DecodeChannelValue(data, size, setting);
    case Command::AskTransaction:
        return DecodeTransactionAck(data, size, ack);
    }
    return false;
}

bool AnswerFits(Command command, const std::uint8_t* data, std::size_t size) {
    std::uint32_t session = 0;
    std::string text;
    std::array<std::uint8_t, kSerialSize> serial{};
    ChannelsStat stat;
    std::uint16_t word = 0;
    TransactionAnswer transaction;
    // The groups differ from those in RequestFits because the two directions carry different data:
    // GetTagMemTime asks with 1 byte and is answered with 2, while SetTagMemTime sends 3 and is
    // answered with none.
    switch (command) {
    case Command::Hello:
        return DecodeHelloAnswer(data, size, session);
    case Command::GetVersionStr:
        return DecodeVersionText(data, size, text);
    case Command::ReadSerial:
        return DecodeSerial(data, size, serial);
    case Command::GetRfChannelsStat:
        return DecodeChannelsStat(data, size, stat);
    case Command::GetTagMemTime:
    case Command::GetDumping:
        return DecodeWord(data, size, word);
    case Command::AskTransaction:
        return DecodeTransactionAnswer(data, size, transaction);
    // These are answered without a payload, so even one extra byte makes the answer unfit.
    case Command::SetDateTime:
    case Command::SetChannelActivity:
    case Command::SetTagMemTime:
    case Command::SetDumping:
    case Command::ClearTransactions:
        return size == 0;
    }
    return false;
}

} // namespace zelkor
