#pragma once

#include "RunningEmulator.h"
#include "ScriptedPeer.h"
#include "client/ReaderClient.h"
#include "net/UdpSocket.h"
#include "protocol/Frame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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

// How long a call may take beyond its budget before it counts as overrunning: the machine may be
// busy (sanitizers, parallel tests, other builds; threads held back for hundreds of milliseconds
// were seen), but a call that keeps its deadline ends well within this.
constexpr std::chrono::milliseconds kOverrunAllowance{500};

} // namespace zelkor::hardening
