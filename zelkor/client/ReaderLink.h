#pragma once

#include "CallBudget.h"
#include "net/UdpSocket.h"
#include "protocol/Commands.h"
#include "protocol/Frame.h"
#include "protocol/Payloads.h"

#include <cstdint>

namespace zelkor {

// What happened to the datagrams of a link; every one that arrives lands in exactly one of the
// received counters.
struct LinkCounters {
    std::uint64_t sent = 0;
    std::uint64_t accepted = 0;
    std::uint64_t droppedSender = 0;   // not from the reader's address and port
    std::uint64_t droppedBadFrame = 0; // not whole, or not our frame
    std::uint64_t droppedChecksum = 0;
    std::uint64_t skippedNotForUs = 0; // another command or sequence number, e.g. a late answer
    std::uint64_t drainedStale = 0;    // waiting before a request was sent
};

// The request/answer exchange with one reader: one socket, one deadline per try, a sequence
// number that increments per call and wraps. Result codes as the library returns them.
class ReaderLink {
public:
    explicit ReaderLink(std::uint16_t firstSequence = 0) : sequence_(firstSequence) {}

    // Binds to the host's address; 0, or 5 when the socket cannot be had there.
    std::uint32_t open(const Endpoint& host, const Endpoint& reader, const CallBudget& budget);
    void close() { socket_.close(); }
    bool isOpen() const { return socket_.isOpen(); }

    // Sends the request until a valid answer comes or the budget is spent. On 0 `answer` holds
    // the answer's payload, which fits the command.
    std::uint32_t exchange(Command command, const Bytes& request, Bytes& answer);

    const LinkCounters& counters() const { return counters_; }
    Endpoint localEndpoint() const { return socket_.localEndpoint(); }

private:
    enum class Wait { Answered, Damaged, TimedOut };
    Wait awaitAnswer(Command command, std::uint16_t sequence, Frame& answer);
    void drainStale();

    UdpSocket socket_;
    Endpoint reader_;
    CallBudget budget_;
    std::uint16_t sequence_;
    LinkCounters counters_;
};

} // namespace zelkor
