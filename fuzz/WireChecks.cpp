#include "WireChecks.h"

#include "convert/EventCodes.h"
#include "emulator/ReaderState.h"
#include "zelkor/protocol/ByteOrder.h"
#include "zelkor/protocol/Crc32.h"
#include "zelkor/protocol/Frame.h"
#include "zelkor/protocol/Payloads.h"

#include <algorithm>

namespace zelkor::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A decoder that took the payload must give back exactly those bytes when encoding what it
// read; otherwise two different payloads would mean the same thing, or a byte was ignored.
template <typename Value, typename Decode, typename Encode>
std::string RoundTrip(const Bytes& payload, Decode decode, Encode encode, bool& decoded) {
    Value value{};
    decoded = decode(payload.data(), payload.size(), value);
    if (decoded && encode(value) != payload) {
        return "a decoded payload does not encode back to its bytes";
    }
    return {};
}

// Whether the command's own decoder agrees with AnswerFits, and round-trips what it takes.
std::string CheckAnswerPayload(Command command, const Bytes& payload) {
    const bool fits = AnswerFits(command, payload.data(), payload.size());
    bool decoded = false;
    std::string broken;
    switch (command) {
    case Command::Hello:
        broken = RoundTrip<std::uint32_t>(payload, DecodeHelloAnswer, EncodeHelloAnswer, decoded);
        break;
    case Command::GetVersionStr: {
        broken = RoundTrip<std::string>(payload, DecodeVersionText, EncodeVersionText, decoded);
        // The library copies the text with its zero byte into the 128-byte buffer.
        if (decoded && payload.size() + 1 > kMaxVersionText + 1) {
            return "a version text that leaves no room for its zero byte";
        }
        break;
    }
    case Command::ReadSerial:
        broken = RoundTrip<std::array<std::uint8_t, kSerialSize>>(payload, DecodeSerial,
                                                                  EncodeSerial, decoded);
        break;
    case Command::GetRfChannelsStat:
        broken = RoundTrip<ChannelsStat>(payload, DecodeChannelsStat, EncodeChannelsStat, decoded);
        break;
    case Command::GetTagMemTime:
    case Command::GetDumping:
        broken = RoundTrip<std::uint16_t>(payload, DecodeWord, EncodeWord, decoded);
        break;
    case Command::AskTransaction: {
        broken = RoundTrip<TransactionAnswer>(payload, DecodeTransactionAnswer,
                                              EncodeTransactionAnswer, decoded);
        TransactionAnswer answer;
        if (decoded && DecodeTransactionAnswer(payload.data(), payload.size(), answer) &&
            answer.entry.channel > 2) {
            return "a transaction of a channel the reader does not have was taken";
        }
        break;
    }
    case Command::SetDateTime:
    case Command::SetChannelActivity:
    case Command::SetTagMemTime:
    case Command::SetDumping:
    case Command::ClearTransactions:
        decoded = payload.empty();
        break;
    }
    if (!broken.empty()) {
        return broken;
    }
    if (fits != decoded) {
        return std::string("AnswerFits and the decoder of ") + CommandName(command) + " disagree";
    }
    return {};
}

std::string CheckAnswerFrame(const std::uint8_t* data, std::size_t size) {
    Frame frame;
    frame.command = 0xEE; // a mark: a frame that is not taken must stay as it was
    const Verdict verdict = DecodeFrame(data, size, frame);
    if (verdict == Verdict::NotForUs) {
        return "the frame decoder answered NotForUs, which only MatchAnswer may";
    }
    if (verdict != Verdict::Ok) {
        return frame.command == 0xEE ? std::string() : "a refused frame was filled in";
    }
    if (EncodeFrame(frame) != Bytes(data, data + size)) {
        return "a decoded frame does not encode back to its bytes";
    }
    for (unsigned code = 0; code <= 0xFF; ++code) {
        const auto command = static_cast<std::uint8_t>(code);
        const bool matches = MatchAnswer(frame, command, frame.sequence) == Verdict::Ok;
        if (matches != (frame.kind == FrameKind::Answer && frame.command == command)) {
            return "MatchAnswer took an answer to another command, or a request";
        }
        if (MatchAnswer(frame, command, static_cast<std::uint16_t>(frame.sequence + 1)) ==
            Verdict::Ok) {
            return "MatchAnswer took an answer with another sequence number";
        }
        if (IsKnownCommand(command)) {
            const std::string broken =
                CheckAnswerPayload(static_cast<Command>(command), frame.payload);
            if (!broken.empty()) {
                return broken;
            }
        }
    }
    return {};
}

constexpr std::uint32_t kReaderSession = 0x5EED;

// A reader as the emulator starts it, with a small memory that already holds a few records,
// one of them acknowledged, so that asks and acknowledgements have something to work on.
ReaderState MakeReader() {
    ChannelSettings initial;
    LocalDateTime start;
    start.year = 2024;
    start.month = 5;
    start.day = 7;
    ReaderState state("fuzzed reader", {0x2A, 0x01}, initial, 4, kReaderSession, start);
    state.record({1, event::CarSensorOn, 0});
    state.record({1, event::NewTagFound, 0x1234});
    // "Reader ON" is the first record; the library has taken it.
    state.handle(Command::AskTransaction, EncodeTransactionAck({true, 1, kReaderSession}));
    return state;
}

std::string CheckRequestFrame(const std::uint8_t* data, std::size_t size) {
    Frame request;
    if (DecodeFrame(data, size, request) != Verdict::Ok || request.kind != FrameKind::Request ||
        !IsKnownCommand(request.command)) {
        return {}; // the emulator drops it, or answers "unknown command" without looking further
    }
    const auto command = static_cast<Command>(request.command);
    ReaderState reader = MakeReader();
    const ReaderAnswer answer = reader.handle(command, request.payload);

    const bool fits = RequestFits(command, request.payload.data(), request.payload.size());
    if (!fits && answer.status != ReaderStatus::RefusedArgument) {
        return "a request of the wrong shape was not refused";
    }
    if (answer.status == ReaderStatus::Done &&
        !AnswerFits(command, answer.payload.data(), answer.payload.size())) {
        return std::string("the reader's answer to ") + CommandName(command) +
               " would be rejected by the library";
    }
    if (answer.status != ReaderStatus::Done && !answer.payload.empty()) {
        return "a refusal carries a payload";
    }
    const TransactionMemory& memory = reader.memory();
    TransactionAck ack;
    if (command == Command::AskTransaction && answer.status == ReaderStatus::Done) {
        DecodeTransactionAck(request.payload.data(), request.payload.size(), ack);
        const std::uint64_t takenBefore = MakeReader().memory().handedOver();
        if ((!ack.hasAck || ack.session != kReaderSession) && memory.handedOver() != takenBefore) {
            return "a transaction was taken away for another session's acknowledgement";
        }
        TransactionAnswer transaction;
        if (!DecodeTransactionAnswer(answer.payload.data(), answer.payload.size(), transaction) ||
            transaction.session != kReaderSession) {
            return "an answer to AskTransaction does not name the reader's session";
        }
    }
    if (memory.held() > memory.capacity()) {
        return "the transaction memory holds more than its capacity";
    }
    const bool cleared =
        command == Command::ClearTransactions && answer.status == ReaderStatus::Done;
    if (cleared) {
        if (memory.held() != 1 || memory.oldest()->eventCode != event::StackCleared) {
            return "a cleared memory holds more than its \"Stack cleared\" record";
        }
    } else if (memory.handedOver() + memory.held() != memory.recorded()) {
        return "the transaction memory lost count of its records";
    }

    // A repeat that reaches the reader after it lost its cache (a restart) is done again; it
    // must answer the same and leave the memory as the first did (a clear records its "Stack
    // cleared" anew, in place of the first), or a transaction could be lost or doubled.
    const std::size_t heldOnce = memory.held();
    const ReaderAnswer again = reader.handle(command, request.payload);
    if (again.status != answer.status || again.payload != answer.payload) {
        return std::string("a repeated ") + CommandName(command) + " answered differently";
    }
    if (reader.memory().held() != heldOnce) {
        return std::string("a repeated ") + CommandName(command) + " changed the memory again";
    }

    // The answer as the emulator sends it must pass the library's own checks.
    Frame reply;
    reply.kind = FrameKind::Answer;
    reply.command = request.command;
    reply.status = static_cast<std::uint8_t>(answer.status);
    reply.sequence = request.sequence;
    reply.payload = answer.payload;
    const Bytes bytes = EncodeFrame(reply);
    Frame decoded;
    if (DecodeFrame(bytes.data(), bytes.size(), decoded) != Verdict::Ok ||
        MatchAnswer(decoded, request.command, request.sequence) != Verdict::Ok) {
        return "the reader's answer frame does not pass the library's checks";
    }
    return CheckAnswerFrame(bytes.data(), bytes.size());
}

} // namespace

std::vector<std::uint8_t> Sealed(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, data + size);
    if (size < kHeaderSize + kCrcSize || size > kMaxFrameSize) {
        return bytes;
    }
    const std::size_t length = size - kHeaderSize - kCrcSize;
    PutU16(&bytes[8], static_cast<std::uint16_t>(length));
    PutU32(&bytes[kHeaderSize + length], Crc32(bytes.data(), kHeaderSize + length));
    return bytes;
}

std::string CheckAnswerDatagram(const std::uint8_t* data, std::size_t size) {
    std::string broken = CheckAnswerFrame(data, size);
    if (broken.empty()) {
        const Bytes sealed = Sealed(data, size);
        broken = CheckAnswerFrame(sealed.data(), sealed.size());
    }
    return broken;
}

std::string CheckRequestDatagram(const std::uint8_t* data, std::size_t size) {
    std::string broken = CheckRequestFrame(data, size);
    if (broken.empty()) {
        const Bytes sealed = Sealed(data, size);
        broken = CheckRequestFrame(sealed.data(), sealed.size());
    }
    return broken;
}

} // namespace zelkor::fuzz
