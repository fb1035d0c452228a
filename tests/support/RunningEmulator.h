#pragma once

#include "emulator/EmulatorOptions.h"
#include "emulator/ReaderEmulator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

// What the library, emulator and hardening tests share to run an emulated reader. Nothing here
// ever sends outside 127.0.0.0/8.
namespace zelkor::test {

// A loopback address of 127.0.0.x.
constexpr std::uint32_t Loopback(std::uint8_t last) {
    return 0x7F000000u | last;
}

constexpr std::uint32_t kLoopbackServer = Loopback(72);

// An emulator at the reader address (by default not the default reader's, which demos and
// end-to-end runs use on the fixed port) on any free port, answering kLoopbackServer, with no
// generated traffic of its own so that its memory holds only what a test puts there, and no
// faults.
EmulatorOptions QuietOptions(std::uint32_t readerAddress = Loopback(190));

// A copy of a field of a packed record: gtest's macros and containers would bind a reference to
// it, which its alignment does not allow.
template <typename T> T Value(T field) {
    return field;
}

// A ReaderEmulator served on a thread of its own for the life of the object, which can be
// switched off and on again like a reader's power.
class RunningEmulator {
public:
    explicit RunningEmulator(const EmulatorOptions& options);
    ~RunningEmulator();
    RunningEmulator(const RunningEmulator&) = delete;
    RunningEmulator& operator=(const RunningEmulator&) = delete;

    // Where the reader listens; kept while it is switched off.
    Endpoint endpoint() const { return endpoint_; }
    ReaderEmulator& emulator() { return *emulator_; }
    bool running() const { return emulator_ != nullptr; }

    // A power cut: the socket closes and the thread ends; the reader's state is kept.
    void switchOff();
    // What the transaction memory does through a power cut.
    enum class Memory { Kept, Lost };
    // Back on at the same address and port with the kept state and `faults`; with its memory
    // lost, the reader comes back empty under a new session, its settings and clock kept.
    void switchOn(const FaultSettings& faults, Memory memory = Memory::Kept);

private:
    void startThread();

    EmulatorOptions options_;
    Endpoint endpoint_;
    std::unique_ptr<ReaderEmulator> emulator_;
    std::optional<ReaderState> kept_;
    std::thread thread_;
};

} // namespace zelkor::test
