#pragma once

#include "EmulatorOptions.h"
#include "ReaderEmulator.h"
#include "client/ReaderSession.h"
#include "net/UdpSocket.h"
#include "protocol/Frame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// What the hardening tests share: loopback addresses, an emulated reader on its own thread that
// can be switched off and on again, and a scripted reader socket that sends whatever a test
// wants. Nothing here ever sends outside 127.0.0.0/8.
namespace zelkor::hardening {

constexpr std::uint32_t Loopback(std::uint8_t last) {
    return 0x7F000000u | last;
}

constexpr std::uint32_t kReaderAddress = Loopback(199);
constexpr std::uint32_t kServerAddress = Loopback(72);
constexpr std::uint32_t kStrangerAddress = Loopback(73);

// The emulator of a test: reader at 127.0.0.199 on a free port, answering 127.0.0.72, no
// generated traffic, no faults.
EmulatorOptions QuietReaderOptions();

// A ReaderEmulator served on a thread of its own.
class RunningEmulator {
public:
    explicit RunningEmulator(const EmulatorOptions& options);
    ~RunningEmulator();
    RunningEmulator(const RunningEmulator&) = delete;
    RunningEmulator& operator=(const RunningEmulator&) = delete;

    Endpoint endpoint() const { return endpoint_; }
    ReaderEmulator& emulator() { return *emulator_; }
    bool running() const { return emulator_ != nullptr; }

    // A power cut: the socket closes and the thread ends; the reader's state is kept.
    void switchOff();
    // Back on at the same address and port with the kept state and `faults`.
    void switchOn(const FaultSettings& faults);

private:
    void startThread();

    EmulatorOptions options_;
    Endpoint endpoint_;
    std::unique_ptr<ReaderEmulator> emulator_;
    std::optional<ReaderState> kept_;
    std::thread thread_;
};

// The library's session, started against a reader at `reader`, bound to `server`.
struct StartedSession {
    std::unique_ptr<ReaderSession> session = std::make_unique<ReaderSession>();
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

// A field of a packed record, by value: gtest's macros and containers would bind a reference to
// it, which its alignment does not allow.
template <typename T> T Copy(T value) {
    return value;
}

// How long a call may take beyond its budget before it counts as overrunning: the machine may be
// busy (sanitizers, parallel tests), but a call that keeps its deadline ends well within this.
constexpr std::chrono::milliseconds kOverrunAllowance{250};

} // namespace zelkor::hardening
