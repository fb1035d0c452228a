/*
 * Turns each reader call into one request/answer exchange over a single link and hands back a
 * result code. start opens the link and greets the reader; the calls that query or command the
 * reader first pass admit, which refuses them while the link is closed. The caller's buffers are
 * written only after an exchange has succeeded. The reader's session number and the last
 * transaction number outlive stop, so a restart within the same session still acknowledges what
 * was received before it.
 */
#include "ReaderSession.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace zelkor {
namespace {

// A fresh process starts its sequence numbers somewhere new, so that a reader's cached answer
// from an earlier process can never pass for the answer to a new request.
std::uint16_t RandomSequence() {
    std::random_device device;
    // Keeps the low 16 bits, so 0x12345678 gives 0x5678. The link increments before it sends, so
    // the first request then carries 0x5679.
    return static_cast<std::uint16_t>(device());
}

constexpr std::uint32_t kMaxWireChannel = 0xFF;

} // namespace

// Seeded once per object: start and stop leave the counter running, so a restarted link does not
// reuse the numbers just sent.
ReaderSession::ReaderSession() : link_(RandomSequence()) {}

// Only stored here; a running link keeps its reader until the next start.
std::uint32_t ReaderSession::setReaderAddress(std::uint32_t address) {
    readerAddress_ = address;
    return ZELKOR_OK;
}

std::uint32_t ReaderSession::setServerAddress(std::uint32_t address) {
    serverAddress_ = address;
    return ZELKOR_OK;
}

std::uint32_t ReaderSession::start(std::uint32_t one, const LinkSettings& settings) {
    // Comes before the argument check, so even a refused start leaves the link closed.
    stop();
    if (one != 1) {
        return ZELKOR_INVALID_PARAMETER;
    }
    const Endpoint reader{readerAddress_, settings.readerPort};
    // Port 0 lets the system pick a free local port; a server address of 0 binds to all
    // interfaces.
    if (link_.open({serverAddress_, 0}, reader, settings.budget) != ZELKOR_OK) {
        return ZELKOR_INTERFACE_ERROR;
    }
    Bytes answer;
    const std::uint32_t code = link_.exchange(Command::Hello, {}, answer);
    std::uint32_t session = 0;
    if (code != ZELKOR_OK || !DecodeHelloAnswer(answer.data(), answer.size(), session)) {
        // Closed again when the greeting fails, so an open link means that the reader has answered
        // a greeting.
        link_.close();
        return code != ZELKOR_OK ? code : ZELKOR_NO_VALID_DATA;
    }
    // An empty readerSession_ differs from every number, so the first greeting always lands here.
    // With the same session after a restart, lastReceived_ stays and goes out with the next ask.
    if (readerSession_ != session) {
        readerSession_ = session;
        lastReceived_.reset();
    }
    return ZELKOR_OK;
}

std::uint32_t ReaderSession::stop() {
    link_.close();
    return ZELKOR_OK;
}

std::uint32_t ReaderSession::admit(std::uint32_t one, bool pointersValid) const {
    // Checked before the arguments: on a closed link a null pointer still yields the interface
    // error, not the parameter error.
    if (!link_.isOpen()) {
        return ZELKOR_INTERFACE_ERROR;
    }
    return one == 1 && pointersValid ? ZELKOR_OK : ZELKOR_INVALID_PARAMETER;
}

std::uint32_t ReaderSession::getVersion(std::uint32_t one, VersionBuffer* buffer) {
    if (const std::uint32_t refused = admit(one, buffer != nullptr)) {
        return refused;
    }
    Bytes answer;
    const std::uint32_t code = link_.exchange(Command::GetVersionStr, {}, answer);
    if (code == ZELKOR_OK) {
        // The text fits with its zero byte; the rest of the buffer is cleared as well.
        std::memset(buffer->bytes, 0, sizeof buffer->bytes);
        // The exchange succeeds only when the payload fits the command, so the answer's length has
        // been checked before this copy.
        std::copy(answer.begin(), answer.end(), buffer->bytes);
    }
    return code;
}

std::uint32_t ReaderSession::readSerial(std::uint32_t one, SerialRecord* record) {
    if (const std::uint32_t refused = admit(one, record != nullptr)) {
        return refused;
    }
    Bytes answer;
    const std::uint32_t code = link_.exchange(Command::ReadSerial, {}, answer);
    if (code == ZELKOR_OK) {
        std::copy(answer.begin(), answer.end(), record->bytes);
    }
    return code;
}

std::uint32_t ReaderSession::setDateTime(std::uint32_t one, std::uint32_t packedTime,
                                         std::uint32_t packedDate) {
    if (const std::uint32_t refused = admit(one, true)) {
        return refused;
    }
    // Nothing is read from it; passing it selects the overload that checks the payload against the
    // command.
    Bytes answer;
    return link_.exchange(Command::SetDateTime, EncodeDateTime({packedTime, packedDate}), answer);
}

std::uint32_t ReaderSession::getChannelsStat(std::uint32_t one, std::uint16_t* active1,
                                             std::uint16_t* active2, std::uint16_t* word3,
                                             std::uint16_t* word4) {
    const bool pointersValid = active1 && active2 && word3 && word4;
    if (const std::uint32_t refused = admit(one, pointersValid)) {
        return refused;
    }
    Bytes answer;
    const std::uint32_t code = link_.exchange(Command::GetRfChannelsStat, {}, answer);
    ChannelsStat stat;
    if (code == ZELKOR_OK && DecodeChannelsStat(answer.data(), answer.size(), stat)) {
        *active1 = stat.words[0];
        *active2 = stat.words[1];
        *word3 = stat.words[2];
        *word4 = stat.words[3];
    }
    return code;
}

// The reader judges the channel; one that does not fit the request's byte cannot be a channel
// of any reader, so it is refused here.
std::uint32_t ReaderSession::getChannelWord(Command command, std::uint32_t one,
                                            std::uint32_t channel, std::uint16_t* value) {
    // The range check must precede the cast below, which would turn channel 0x100 into channel 0.
    if (const std::uint32_t refused = admit(one, value != nullptr && channel <= kMaxWireChannel)) {
        return refused;
    }
    Bytes answer;
    const std::uint32_t code =
        link_.exchange(command, EncodeChannel(static_cast<std::uint8_t>(channel)), answer);
    if (code == ZELKOR_OK) {
        DecodeWord(answer.data(), answer.size(), *value);
    }
    return code;
}

std::uint32_t ReaderSession::setChannelWord(Command command, std::uint32_t one,
                                            std::uint32_t channel, std::uint16_t value) {
    if (const std::uint32_t refused = admit(one, channel <= kMaxWireChannel)) {
        return refused;
    }
    Bytes answer;
    const ChannelValue setting{static_cast<std::uint8_t>(channel), value};
    return link_.exchange(command, EncodeChannelValue(setting), answer);
}

std::uint32_t ReaderSession::askTransaction(std::uint32_t one, TransactionRecord* record) {
    if (const std::uint32_t refused = admit(one, record != nullptr)) {
        return refused;
    }
    // Before anything has been received, hasAck is false and the number is a mere 0; the flag
    // tells that apart from a real transaction 0.
    TransactionAck ack;
    ack.hasAck = lastReceived_.has_value();
    ack.number = lastReceived_.value_or(0);
    Bytes answer;
    const std::uint32_t code =
        link_.exchange(Command::AskTransaction, EncodeTransactionAck(ack), answer);
    if (code != ZELKOR_OK) {
        return code;
    }
    TransactionAnswer transaction;
    DecodeTransactionAnswer(answer.data(), answer.size(), transaction);
    TransactionEntry& entry = transaction.entry;
    // With 7 received last, another 7 means the reader still holds it, and the program gets an
    // empty record. lastReceived_ stays 7, so the next ask acknowledges it again. An empty
    // lastReceived_ equals no number, so a first transaction numbered 0 is not mistaken for a
    // repeat.
    if (entry.eventCode != 0 && lastReceived_ == entry.number) {
        // Handed over already: the reader did not take the acknowledgement. Not listed twice.
        entry = TransactionEntry{};
    }
    // An answer without an event leaves the old number in place, and the next ask repeats that
    // acknowledgement.
    if (entry.eventCode != 0) {
        lastReceived_ = entry.number;
    }
    // Bytes the program does not read: the running number at 0, zeros at 3 and 18.
    std::memset(record, 0, sizeof *record);
    record->number = entry.number;
    record->channel = entry.channel;
    record->eventCode = entry.eventCode;
    record->year = entry.year;
    record->month = entry.month;
    record->day = entry.day;
    record->hour = entry.hour;
    record->minute = entry.minute;
    record->second = entry.second;
    record->tag = entry.tag;
    return ZELKOR_OK;
}

std::uint32_t ReaderSession::clearTransactions(std::uint32_t one) {
    if (const std::uint32_t refused = admit(one, true)) {
        return refused;
    }
    Bytes answer;
    return link_.exchange(Command::ClearTransactions, {}, answer);
}

} // namespace zelkor
