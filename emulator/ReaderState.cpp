/*
 * Carries out the reader's commands on its settings, clock and transaction memory, and builds the
 * status and payload of each answer. handle() checks the size of the request, decodes it, and
 * changes something only once its values have passed their checks, so a refusal leaves the state
 * as it was. Transactions leave one at a time through askTransaction(), where the session number
 * ties an acknowledgement to the current memory.
 */
#include "ReaderState.h"

#include "convert/EventCodes.h"

#include <algorithm>
#include <limits>

namespace zelkor {
namespace {

ReaderAnswer Refused() {
    return {ReaderStatus::RefusedArgument, {}};
}

// Caps instead of wrapping: 70000 becomes 65535, where a bare cast would give 4464.
std::uint16_t Saturated(std::uint64_t value) {
    return static_cast<std::uint16_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint16_t>::max()));
}

} // namespace

ReaderState::ReaderState(std::string version, const std::array<std::uint8_t, kSerialSize>& serial,
                         const ChannelSettings& initial, std::size_t capacity,
                         std::uint32_t session, const LocalDateTime& clockStart)
    : version_(std::move(version)), serial_(serial), channels_{initial, initial}, memory_(capacity),
      clock_(clockStart), session_(session) {
    memory_.record({0, event::ReaderOn, 0}, clock_.now());
}

// Returns a pointer into channels_, so that a caller can write the setting in place, or null for a
// number out of range, which the callers answer with a refusal.
ChannelSettings* ReaderState::channel(std::uint8_t number) {
    return number >= ZELKOR_FIRST_CHANNEL && number < ZELKOR_FIRST_CHANNEL + ZELKOR_CHANNEL_COUNT
               ? &channels_[number - ZELKOR_FIRST_CHANNEL]
               : nullptr;
}

ReaderAnswer ReaderState::handle(Command command, const Bytes& request) {
    const std::uint8_t* data = request.data();
    const std::size_t size = request.size();
    // Has to come first: the results of the decoders below are not checked.
    if (!RequestFits(command, data, size)) {
        return Refused();
    }
    std::uint8_t number = 0;
    ChannelValue setting;
    switch (command) {
    case Command::Hello:
        return {ReaderStatus::Done, EncodeHelloAnswer(session_)};
    case Command::GetVersionStr:
        return {ReaderStatus::Done, EncodeVersionText(version_)};
    case Command::ReadSerial:
        return {ReaderStatus::Done, EncodeSerial(serial_)};
    case Command::SetDateTime: {
        DateTimeSetting packed;
        LocalDateTime time;
        DecodeDateTime(data, size, packed);
        if (!UnpackDateTime(packed.packedTime, packed.packedDate, time)) {
            return Refused();
        }
        clock_.set(time);
        return {ReaderStatus::Done, {}};
    }
    case Command::GetRfChannelsStat: {
        ChannelsStat stat;
        stat.words = {channels_[0].active, channels_[1].active, Saturated(memory_.held()),
                      Saturated(memory_.capacity())};
        return {ReaderStatus::Done, EncodeChannelsStat(stat)};
    }
    case Command::GetTagMemTime:
    case Command::GetDumping: {
        DecodeChannel(data, size, number);
        const ChannelSettings* settings = channel(number);
        if (settings == nullptr) {
            return Refused();
        }
        const bool memTime = command == Command::GetTagMemTime;
        return {ReaderStatus::Done, EncodeWord(memTime ? settings->memTime : settings->dumping)};
    }
    case Command::SetChannelActivity:
    case Command::SetTagMemTime:
    case Command::SetDumping: {
        DecodeChannelValue(data, size, setting);
        ChannelSettings* settings = channel(setting.channel);
        if (settings == nullptr) {
            return Refused();
        }
        // Activity is the default choice and the other two commands replace both field and limit,
        // so that one check and one write serve all three. The limit itself is still accepted.
        std::uint16_t* field = &settings->active;
        std::uint16_t limit = ZELKOR_MAX_ACTIVITY;
        if (command == Command::SetTagMemTime) {
            field = &settings->memTime;
            limit = ZELKOR_MAX_MEM_TIME;
        } else if (command == Command::SetDumping) {
            field = &settings->dumping;
            limit = ZELKOR_MAX_DUMPING;
        }
        if (setting.value > limit) {
            return Refused();
        }
        *field = setting.value;
        return {ReaderStatus::Done, {}};
    }
    case Command::AskTransaction: {
        TransactionAck ack;
        DecodeTransactionAck(data, size, ack);
        return askTransaction(ack);
    }
    case Command::ClearTransactions:
        memory_.clear(clock_.now());
        // Counts the clears asked for by command; loseMemory() does not add to it.
        ++clears_;
        return {ReaderStatus::Done, {}};
    }
    return {ReaderStatus::UnknownCommand, {}};
}

// The new session number makes acknowledgements from before the loss fail the test in
// askTransaction(), so that they cannot release a new entry that happens to carry the same number.
void ReaderState::loseMemory(std::uint32_t newSession) {
    memory_.wipe();
    session_ = newSession;
}

// The acknowledgement comes before the look at the oldest entry, so one request can both release
// an entry and fetch the next. Without a valid acknowledgement the same entry is offered again.
ReaderAnswer ReaderState::askTransaction(const TransactionAck& ack) {
    // A number of another session is not ours, even when one of ours carries it.
    if (ack.hasAck && ack.session == session_) {
        memory_.acknowledge(ack.number);
    }
    TransactionAnswer answer;
    answer.session = session_;
    // The entry being handed over is not counted as waiting: with 5 held, the answer says 4. The
    // subtraction happens only when there is an entry, so it cannot wrap below zero; with none,
    // the answer keeps its defaults.
    if (const TransactionEntry* oldest = memory_.oldest()) {
        answer.entry = *oldest;
        answer.waiting = Saturated(memory_.held() - 1);
    }
    return {ReaderStatus::Done, EncodeTransactionAnswer(answer)};
}

} // namespace zelkor
