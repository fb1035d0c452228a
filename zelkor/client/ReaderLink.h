#pragma once

#include "CallBudget.h"
#include "zelkor/net/UdpSocket.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Frame.h"
#include "zelkor/protocol/Payloads.h"

#include <cstdint>
#include <functional>

namespace zelkor {

class CallTrace;

// What happened to the datagrams of a link; every one that arrives lands in exactly one of the
// received counters.
struct LinkCounters {
    std::uint64_t sent = 0;
    std::uint64_t accepted = 0;
    std::uint64_t droppedSender = 0;   // not from the reader's address and port
    std::uint64_t droppedBadFrame = 0; // not whole, or not our frame
    std::uint64_t droppedChecksum = 0;
    std::uint64_t skippedNotForUs = 0; // another command or sequence number, e.g. a late answer
};

// Takes the payload of an answer with the status "done" and keeps what it read; false when the
// payload does not fit the command. Called at most once per exchange.
using AnswerDecoder = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The request/answer exchange with one reader: one socket connected to the reader, one
// deadline per try, a sequence number that increments per call and wraps. Result codes as the
// library returns them.
class ReaderLink {
public:
    explicit ReaderLink(std::uint16_t firstSequence = 0) : sequence_(firstSequence) {}

    // Binds to the host's address and connects to the reader; 0, or 5 when the socket cannot
    // be had there.
    std::uint32_t open(const Endpoint& host, const Endpoint& reader, const CallBudget& budget);
    // The same over a socket already bound; what reached it before the connect stays in its
    // queue, to be met by the checks of every datagram.
    std::uint32_t open(UdpSocket socket, const Endpoint& reader, const CallBudget& budget);
    void close() { socket_.close(); }
    bool isOpen() const { return socket_.isOpen(); }

    // Sends the request until a valid answer comes or the budget's tries (or `tries`, when
    // fewer) are spent. On 0 `decode` has taken the answer's payload.
    std::uint32_t exchange(Command command, const Bytes& request, const AnswerDecoder& decode,
                           int tries = 0);
    // The same, keeping the answer's payload as it came once it fits the command.
    std::uint32_t exchange(Command command, const Bytes& request, Bytes& answer);

    const LinkCounters& counters() const { return counters_; }
    Endpoint localEndpoint() const { return socket_.localEndpoint(); }
    // Where dropped and skipped datagrams are told; null for nowhere.
    void setTrace(CallTrace* trace) { trace_ = trace; }

private:
    enum class Wait { Answered, Damaged, TimedOut };
    Wait awaitAnswer(Command command, std::uint16_t sequence, Frame& answer);
    void dropped(const char* what, const char* reason);

    UdpSocket socket_;
    Endpoint reader_;
    CallBudget budget_;
    std::uint16_t sequence_;
    LinkCounters counters_;
    Datagram datagram_; // kept, so that its buffer is not made anew for every datagram
    CallTrace* trace_ = nullptr;
};

} // namespace zelkor
