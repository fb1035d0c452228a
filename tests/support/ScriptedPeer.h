#pragma once

#include "zelkor/net/UdpSocket.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Frame.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

// A reader (or a forger, or a server) played by hand: the test decides what is sent, when and
// from where. Loopback only.
namespace zelkor::test {

class ScriptedPeer {
public:
    explicit ScriptedPeer(std::uint32_t address, std::uint16_t port = 0);
    Endpoint endpoint() const { return socket_.localEndpoint(); }

    // The next sound request, waiting at most `timeout` and passing over anything else; where it
    // came from in `from`.
    std::optional<Frame> awaitRequest(std::chrono::milliseconds timeout, Endpoint& from);
    // The same, for a request of `command` that is not a repeat of the request returned before.
    // A repeat sent while the answer to an earlier try was on its way (the machine is busy) must
    // not pass for the next call's request.
    std::optional<Frame> awaitNewRequest(Command command, std::chrono::milliseconds timeout,
                                         Endpoint& from);
    // Sends or throws: a loopback send that fails means the test cannot go on.
    void send(const Endpoint& to, const std::vector<std::uint8_t>& bytes);
    UdpSocket& socket() { return socket_; }

private:
    UdpSocket socket_;
    std::optional<Frame> last_; // the request returned last
};

// The answer frame's bytes to a request, as a reader would send them.
std::vector<std::uint8_t> AnswerBytes(const Frame& request,
                                      const std::vector<std::uint8_t>& payload,
                                      ReaderStatus status = ReaderStatus::Done);

// What the kernel holds for a local UDP socket, from /proc/net/udp: bytes waiting in its receive
// queue and datagrams it dropped because that queue was full. Zeros when the socket is not there.
struct UdpQueue {
    std::uint64_t waiting = 0;
    std::uint64_t drops = 0;
};
UdpQueue QueueOf(const Endpoint& socket);

// Polls `done` until it holds or `limit` has passed; whether it held. For what another thread or
// the kernel does in its own time: the limit is a guard against a hang, not a measure.
template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace zelkor::test
