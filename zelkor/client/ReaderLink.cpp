#include "ReaderLink.h"

#include "CallTrace.h"
#include "zelkor/protocol/Frame.h"
#include <zelkor/ZelkorDll.h>

#include <algorithm>
#include <utility>

namespace zelkor {

std::uint32_t ReaderLink::open(const Endpoint& host, const Endpoint& reader,
                               const CallBudget& budget) {
    UdpSocket socket;
    if (socket.open({host.address, 0}) != 0) {
        socket_.close();
        return ZELKOR_INTERFACE_ERROR;
    }
    return open(std::move(socket), reader, budget);
}

std::uint32_t ReaderLink::open(UdpSocket socket, const Endpoint& reader, const CallBudget& budget) {
    reader_ = reader;
    budget_ = budget;
    socket_ = std::move(socket);
    // An answer comes long before half a try has passed; one that does not is waited for on a
    // precise timer for the rest of the try.
    if (socket_.connect(reader) != 0 || socket_.armWaits(budget.tryTimeout / 2) != 0) {
        socket_.close();
        return ZELKOR_INTERFACE_ERROR;
    }
    return ZELKOR_OK;
}

std::uint32_t ReaderLink::exchange(Command command, const Bytes& request,
                                   const AnswerDecoder& decode, int tries) {
    if (!socket_.isOpen()) {
        return ZELKOR_INTERFACE_ERROR;
    }
    // Nothing is drained before the request goes out: whatever is waiting is older than it, and
    // the checks below drop it, as they drop what comes later, with no system call of its own.
    Frame frame;
    frame.kind = FrameKind::Request;
    frame.command = static_cast<std::uint8_t>(command);
    frame.sequence = ++sequence_;
    frame.payload = request;
    // Every try sends these same bytes, so the reader can tell a repeat from a new request.
    const std::vector<std::uint8_t> bytes = EncodeFrame(frame);

    const int allowed = tries > 0 ? std::min(tries, budget_.tries) : budget_.tries;
    bool damaged = false;
    for (int attempt = 0; attempt < allowed; ++attempt) {
        if (!socket_.send(bytes)) {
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
            return decode(reply.payload.data(), reply.payload.size()) ? ZELKOR_OK
                                                                      : ZELKOR_NO_VALID_DATA;
        case ReaderStatus::RefusedArgument:
            return ZELKOR_INVALID_PARAMETER;
        case ReaderStatus::UnknownCommand:
            return ZELKOR_INVALID_COMMAND;
        }
        return ZELKOR_NO_VALID_DATA;
    }
    return damaged ? ZELKOR_INVALID_CRC : ZELKOR_EXCHANGE_TIMEOUT;
}

std::uint32_t ReaderLink::exchange(Command command, const Bytes& request, Bytes& answer) {
    return exchange(command, request,
                    [command, &answer](const std::uint8_t* data, std::size_t size) {
                        if (!AnswerFits(command, data, size)) {
                            return false;
                        }
                        answer.assign(data, data + size);
                        return true;
                    });
}

void ReaderLink::dropped(const char* what, const char* reason) {
    if (trace_ != nullptr) {
        trace_->datagram(what, datagram_.from, datagram_.bytes.size(), reason);
    }
}

// Waits for the answer until this try's deadline; every datagram that is not the answer is
// dropped and counted, and the wait goes on with the time that is left. A damaged answer ends
// the try at once, so the request is repeated without waiting out the deadline.
ReaderLink::Wait ReaderLink::awaitAnswer(Command command, std::uint16_t sequence, Frame& answer) {
    const auto deadline = std::chrono::steady_clock::now() + budget_.tryTimeout;
    for (;;) {
        if (!socket_.receive(deadline, datagram_)) {
            return Wait::TimedOut;
        }
        // The connected socket lets only the reader's datagrams in, but not those that came
        // before the connect.
        if (datagram_.from != reader_) {
            ++counters_.droppedSender;
            dropped("dropped", "sender");
            continue;
        }
        switch (DecodeFrame(datagram_.bytes.data(), datagram_.bytes.size(), answer)) {
        case Verdict::BadFrame:
            ++counters_.droppedBadFrame;
            dropped("dropped", "shape");
            continue;
        case Verdict::ChecksumFailed:
            ++counters_.droppedChecksum;
            dropped("dropped", "checksum");
            return Wait::Damaged;
        case Verdict::NotForUs:
        case Verdict::Ok:
            break;
        }
        if (MatchAnswer(answer, static_cast<std::uint8_t>(command), sequence) != Verdict::Ok) {
            ++counters_.skippedNotForUs;
            const char* reason = answer.kind != FrameKind::Answer ? "not an answer"
                                 : answer.command != static_cast<std::uint8_t>(command)
                                     ? "another command"
                                     : "stale sequence";
            dropped("skipped", reason);
            continue;
        }
        ++counters_.accepted;
        return Wait::Answered;
    }
}

} // namespace zelkor
