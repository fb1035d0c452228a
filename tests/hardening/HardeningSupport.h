#pragma once

#include "RunningEmulator.h"
#include "client/ReaderClient.h"
#include "net/UdpSocket.h"
#include "protocol/Frame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the hardening tests share besides the emulated reader: loopback addresses, the library's
// session started against a reader, and a scripted reader socket that sends whatever a test
// wants. Nothing here ever sends outside 127.0.0.0/8.
namespace zelkor::hardening {

using test::Loopback;
using test::QuietOptions;
using test::RunningEmulator;
using test::Value;

constexpr std::uint32_t kReaderAddress = Loopback(199);
constexpr std::uint32_t kServerAddress = test::kLoopbackServer;
constexpr std::uint32_t kStrangerAddress = Loopback(73);

// The library's session, started against a reader at `reader`, bound to `server`.
struct StartedSession {
    std::unique_ptr<ReaderClient> session = std::make_unique<ReaderClient>();
    std::uint32_t startCode = 0;
};
StartedSession StartSession(const Endpoint& reader, std::uint32_t server, const CallBudget& budget);

class ScriptedPeer;

// The library's session started against a scripted reader, which answers the greeting.
StartedSession StartAgainst(ScriptedPeer& reader, const CallBudget& budget);

// A socket that plays the reader (or a forger) by hand.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::uint32_t address, std::uint16_t port = 0);
    Endpoint endpoint() const { return socket_.localEndpoint(); }

    // The next request, waiting at most `timeout`; where it came from in `from`.
    std::optional<Frame> awaitRequest(std::chrono::milliseconds timeout, Endpoint& from);
    void send(const Endpoint& to, const std::vector<std::uint8_t>& bytes);
    UdpSocket& socket() { return socket_; }

private:
    UdpSocket socket_;
};

// The answer frame's bytes to a request, as a reader would send them.
std::vector<std::uint8_t> AnswerBytes(const Frame& request,
                                      const std::vector<std::uint8_t>& payload,
                                      ReaderStatus status = ReaderStatus::Done);

// How long a call may take beyond its budget before it counts as overrunning: the machine may be
// busy (sanitizers, parallel tests), but a call that keeps its deadline ends well within this.
constexpr std::chrono::milliseconds kOverrunAllowance{250};

} // namespace zelkor::hardening
