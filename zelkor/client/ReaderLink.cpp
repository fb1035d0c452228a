#include "ReaderLink.h"

#include "ZelkorDll.h"
#include "protocol/Frame.h"

namespace zelkor {

std::uint32_t ReaderLink::open(const Endpoint& host, const Endpoint& reader,
                               const CallBudget& budget) {
    reader_ = reader;
    budget_ = budget;
    return socket_.open({host.address, 0}) == 0 ? ZELKOR_OK : ZELKOR_INTERFACE_ERROR;
}

std::uint32_t ReaderLink::exchange(Command command, const Bytes& request, Bytes& answer) {
    if (!socket_.isOpen()) {
        return ZELKOR_INTERFACE_ERROR;
    }
    drainStale();
    Frame frame;
    frame.kind = FrameKind::Request;
    frame.command = static_cast<std::uint8_t>(command);
    frame.sequence = ++sequence_;
    frame.payload = request;
    // Every try sends these same bytes, so the reader can tell a repeat from a new request.
    const std::vector<std::uint8_t> bytes = EncodeFrame(frame);

    bool damaged = false;
    for (int attempt = 0; attempt < budget_.tries; ++attempt) {
        if (!socket_.sendTo(reader_, bytes)) {
            return ZELKOR_INTERFACE_ERROR;
        }
        ++counters_.sent;
        Frame reply;
        const Wait wait = awaitAnswer(command, frame.sequence, reply);
        if (wait == Wait::Damaged) {
            damaged = true;
            continue;
        }
        if (wait == Wait::TimedOut) {
            continue;
        }
        switch (static_cast<ReaderStatus>(reply.status)) {
        case ReaderStatus::Done:
            if (!AnswerFits(command, reply.payload.data(), reply.payload.size())) {
                return ZELKOR_NO_VALID_DATA;
            }
            answer = std::move(reply.payload);
            return ZELKOR_OK;
        case ReaderStatus::RefusedArgument:
            return ZELKOR_INVALID_PARAMETER;
        case ReaderStatus::UnknownCommand:
            return ZELKOR_INVALID_COMMAND;
        }
        return ZELKOR_NO_VALID_DATA;
    }
    return damaged ? ZELKOR_INVALID_CRC : ZELKOR_EXCHANGE_TIMEOUT;
}

// Waits for the answer until this try's deadline; every datagram that is not the answer is
// dropped and counted, and the wait goes on with the time that is left. A damaged answer ends
// the try at once, so the request is repeated without waiting out the deadline.
ReaderLink::Wait ReaderLink::awaitAnswer(Command command, std::uint16_t sequence, Frame& answer) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + budget_.tryTimeout;
    Datagram datagram;
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero() || !socket_.receive(left, datagram)) {
            return Wait::TimedOut;
        }
        if (datagram.from != reader_) {
            ++counters_.droppedSender;
            continue;
        }
        switch (DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), answer)) {
        case Verdict::BadFrame:
            ++counters_.droppedBadFrame;
            continue;
        case Verdict::ChecksumFailed:
            ++counters_.droppedChecksum;
            return Wait::Damaged;
        case Verdict::NotForUs:
        case Verdict::Ok:
            break;
        }
        if (MatchAnswer(answer, static_cast<std::uint8_t>(command), sequence) != Verdict::Ok) {
            ++counters_.skippedNotForUs;
            continue;
        }
        ++counters_.accepted;
        return Wait::Answered;
    }
}

void ReaderLink::drainStale() {
    Datagram datagram;
    while (socket_.receiveNow(datagram)) {
        ++counters_.drainedStale;
    }
}

} // namespace zelkor
