#pragma once

#include "tests/support/RunningEmulator.h"
#include "tests/support/ScriptedPeer.h"
#include "zelkor/client/ReaderClient.h"
#include "zelkor/net/UdpSocket.h"
#include "zelkor/protocol/Frame.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// What the hardening tests share besides the emulated reader and the scripted reader socket:
// loopback addresses and the library's session started against a reader. Nothing here ever sends
// outside 127.0.0.0/8.
namespace zelkor::hardening {

using test::AnswerBytes;
using test::Loopback;
using test::QuietOptions;
using test::RunningEmulator;
using test::ScriptedPeer;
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

// The library's session started against a scripted reader, which answers the greeting.
StartedSession StartAgainst(ScriptedPeer& reader, const CallBudget& budget);

// Local sockets, one a sender from 127.0.0.80 up, that flood `target` as fast as they can until
// the object goes. Each sends `frame` with every sequence number in turn, so that any one let in
// would have to be judged. With `spoilt`, every other sender sends it as a request, and two
// datagrams in three are damaged (a wrong checksum) or cut short, as junk would be. Returns once
// every sender has sent.
class Flood {
public:
    Flood(const Endpoint& target, int senders, const Frame& frame, bool spoilt);
    ~Flood();
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    // Datagrams the kernel took.
    std::uint64_t sent() const { return sent_; }
    // Sends tried: a refusal reported back for an earlier datagram fails one now and then.
    std::uint64_t tried() const { return tried_; }

private:
    void stop();
    void flood(ScriptedPeer& sender, const Endpoint& target, Frame frame, bool spoilt);

    std::atomic<bool> stop_{false};
    std::atomic<int> started_{0};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> tried_{0};
    std::vector<std::unique_ptr<ScriptedPeer>> senders_;
    std::vector<std::thread> threads_;
};

// How long a call may take beyond its budget before it counts as overrunning: the machine may be
// busy (sanitizers, parallel tests, other builds; threads held back for hundreds of milliseconds
// were seen), but a call that keeps its deadline ends well within this.
constexpr std::chrono::milliseconds kOverrunAllowance{500};

} // namespace zelkor::hardening
