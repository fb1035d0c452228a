#include "ReaderClient.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace zelkor {
namespace {

// A fresh process starts its sequence numbers somewhere new, so that a reader's cached answer
// from an earlier process can never pass for the answer to a new request.
std::uint16_t RandomSequence() {
    std::random_device device;
    return static_cast<std::uint16_t>(device());
}

constexpr std::uint32_t kMaxWireChannel = 0xFF;

} // namespace

ReaderClient::ReaderClient() : ReaderClient(CallTrace::FromEnvironment()) {}

ReaderClient::ReaderClient(std::unique_ptr<CallTrace> trace)
    : trace_(std::move(trace)), link_(RandomSequence()) {
    link_.setTrace(trace_.get());
}

std::uint32_t ReaderClient::setReaderAddress(std::uint32_t address) {
    readerAddress_ = address;
    return ZELKOR_OK;
}

std::uint32_t ReaderClient::setServerAddress(std::uint32_t address) {
    serverAddress_ = address;
    return ZELKOR_OK;
}

std::uint32_t ReaderClient::start(std::uint32_t one, const LinkSettings& settings) {
    stop();
    if (one != ZELKOR_ONE) {
        return ZELKOR_INVALID_PARAMETER;
    }
    const Endpoint reader{readerAddress_, settings.readerPort};
    if (link_.open({serverAddress_, 0}, reader, settings.budget) != ZELKOR_OK) {
        return ZELKOR_INTERFACE_ERROR;
    }
    std::uint32_t session = 0;
    const std::uint32_t code =
        link_.exchange(Command::Hello, {}, [&session](const std::uint8_t* data, std::size_t size) {
            return DecodeHelloAnswer(data, size, session);
        });
    if (code != ZELKOR_OK) {
        link_.close();
        return code;
    }
    if (readerSession_ != session) {
        readerSession_ = session;
        lastReceived_.reset();
        ackOwed_ = false;
    }
    return ZELKOR_OK;
}

std::uint32_t ReaderClient::stop() {
    if (link_.isOpen() && ackOwed_) {
        // Otherwise the last transaction would wait in the reader for an ask that never comes,
        // and the next run of the program would list it again. One try: a stop must not wait.
        TransactionAnswer answer;
        const std::uint32_t code = link_.exchange(
            Command::AskTransaction, EncodeTransactionAck(acknowledgement()),
            [&answer](const std::uint8_t* data, std::size_t size) {
                return DecodeTransactionAnswer(data, size, answer);
            },
            1);
        if (code == ZELKOR_OK && answer.session == readerSession_) {
            ackOwed_ = false;
        }
    }
    link_.close();
    return ZELKOR_OK;
}

std::uint32_t ReaderClient::admit(std::uint32_t one, bool pointersValid) const {
    if (!link_.isOpen()) {
        return ZELKOR_INTERFACE_ERROR;
    }
    return one == ZELKOR_ONE && pointersValid ? ZELKOR_OK : ZELKOR_INVALID_PARAMETER;
}

std::uint32_t ReaderClient::getVersion(std::uint32_t one, VersionBuffer* buffer) {
    if (const std::uint32_t refused = admit(one, buffer != nullptr)) {
        return refused;
    }
    std::string text;
    const std::uint32_t code = link_.exchange(Command::GetVersionStr, {},
                                              [&text](const std::uint8_t* data, std::size_t size) {
                                                  return DecodeVersionText(data, size, text);
                                              });
    if (code == ZELKOR_OK) {
        // The text fits with its zero byte; the rest of the buffer is cleared as well.
        std::memset(buffer->bytes, 0, sizeof buffer->bytes);
        std::copy(text.begin(), text.end(), buffer->bytes);
    }
    return code;
}

std::uint32_t ReaderClient::readSerial(std::uint32_t one, SerialRecord* record) {
    if (const std::uint32_t refused = admit(one, record != nullptr)) {
        return refused;
    }
    std::array<std::uint8_t, kSerialSize> serial{};
    const std::uint32_t code = link_.exchange(
        Command::ReadSerial, {}, [&serial](const std::uint8_t* data, std::size_t size) {
            return DecodeSerial(data, size, serial);
        });
    if (code == ZELKOR_OK) {
        std::copy(serial.begin(), serial.end(), record->bytes);
    }
    return code;
}

std::uint32_t ReaderClient::setDateTime(std::uint32_t one, std::uint32_t packedTime,
                                        std::uint32_t packedDate) {
    if (const std::uint32_t refused = admit(one, true)) {
        return refused;
    }
    return link_.exchange(Command::SetDateTime, EncodeDateTime({packedTime, packedDate}),
                          DecodeEmptyAnswer);
}

std::uint32_t ReaderClient::getChannelsStat(std::uint32_t one, std::uint16_t* active1,
                                            std::uint16_t* active2, std::uint16_t* held,
                                            std::uint16_t* places) {
    const bool pointersValid = active1 && active2 && held && places;
    if (const std::uint32_t refused = admit(one, pointersValid)) {
        return refused;
    }
    ChannelsStat stat;
    const std::uint32_t code = link_.exchange(Command::GetRfChannelsStat, {},
                                              [&stat](const std::uint8_t* data, std::size_t size) {
                                                  return DecodeChannelsStat(data, size, stat);
                                              });
    if (code == ZELKOR_OK) {
        *active1 = stat.words[0];
        *active2 = stat.words[1];
        *held = stat.words[2];
        *places = stat.words[3];
    }
    return code;
}

// The reader judges the channel; one that does not fit the request's byte cannot be a channel
// of any reader, so it is refused here.
std::uint32_t ReaderClient::getChannelWord(Command command, std::uint32_t one,
                                           std::uint32_t channel, std::uint16_t* value) {
    if (const std::uint32_t refused = admit(one, value != nullptr && channel <= kMaxWireChannel)) {
        return refused;
    }
    std::uint16_t word = 0;
    const std::uint32_t code =
        link_.exchange(command, EncodeChannel(static_cast<std::uint8_t>(channel)),
                       [&word](const std::uint8_t* data, std::size_t size) {
                           return DecodeWord(data, size, word);
                       });
    if (code == ZELKOR_OK) {
        *value = word;
    }
    return code;
}

std::uint32_t ReaderClient::setChannelWord(Command command, std::uint32_t one,
                                           std::uint32_t channel, std::uint16_t value) {
    if (const std::uint32_t refused = admit(one, channel <= kMaxWireChannel)) {
        return refused;
    }
    const ChannelValue setting{static_cast<std::uint8_t>(channel), value};
    return link_.exchange(command, EncodeChannelValue(setting), DecodeEmptyAnswer);
}

TransactionAck ReaderClient::acknowledgement() const {
    TransactionAck ack;
    ack.hasAck = lastReceived_.has_value();
    ack.number = lastReceived_.value_or(0);
    ack.session = readerSession_.value_or(0);
    return ack;
}

std::uint32_t ReaderClient::askTransaction(std::uint32_t one, TransactionRecord* record) {
    if (const std::uint32_t refused = admit(one, record != nullptr)) {
        return refused;
    }
    TransactionAnswer answer;
    const std::uint32_t code =
        link_.exchange(Command::AskTransaction, EncodeTransactionAck(acknowledgement()),
                       [&answer](const std::uint8_t* data, std::size_t size) {
                           return DecodeTransactionAnswer(data, size, answer);
                       });
    if (code != ZELKOR_OK) {
        return code;
    }
    if (answer.session != readerSession_) {
        // The reader started afresh with an empty memory since we last heard of it: it took
        // nothing for our acknowledgement, and its numbers start anew.
        readerSession_ = answer.session;
        lastReceived_.reset();
    }
    TransactionEntry& entry = answer.entry;
    if (entry.eventCode != 0 && lastReceived_ == entry.number) {
        // Handed over already: the reader did not take the acknowledgement. Not listed twice.
        entry = TransactionEntry{};
        ackOwed_ = true;
    } else if (entry.eventCode != 0) {
        lastReceived_ = entry.number;
        ackOwed_ = true;
    } else {
        ackOwed_ = false; // the reader holds nothing
    }
    // Bytes the program does not read: the running number at 0, zeros at 3 and 18.
    std::memset(record, 0, sizeof *record);
    record->number = entry.number;
    record->channel = entry.channel;
    record->eventCode = entry.eventCode;
    SetRecordTime(*record, entry.when);
    record->tag = entry.tag;
    return ZELKOR_OK;
}

std::uint32_t ReaderClient::clearTransactions(std::uint32_t one) {
    if (const std::uint32_t refused = admit(one, true)) {
        return refused;
    }
    return link_.exchange(Command::ClearTransactions, {}, DecodeEmptyAnswer);
}

} // namespace zelkor
