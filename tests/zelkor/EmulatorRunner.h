#pragma once

#include "EmulatorOptions.h"
#include "ReaderEmulator.h"
#include "net/UdpSocket.h"

#include <cstdint>
#include <string>
#include <thread>

namespace zelkor::test {

constexpr std::uint32_t kLoopbackServer = 0x7F000048; // 127.0.0.72

// A loopback address of 127.0.0.x.
constexpr std::uint32_t Loopback(std::uint8_t last) {
    return 0x7F000000u | last;
}

// An emulator at the reader address (not the default reader's, which demos and end-to-end runs
// use on the fixed port) on any free port, answering kLoopbackServer, with no
// generated traffic of its own so that its memory holds only what a test puts there.
EmulatorOptions QuietOptions(std::uint32_t readerAddress = Loopback(190));

// A ReaderEmulator serving on its own thread for the life of the object.
class RunningEmulator {
public:
    explicit RunningEmulator(const EmulatorOptions& options);
    ~RunningEmulator();
    RunningEmulator(const RunningEmulator&) = delete;
    RunningEmulator& operator=(const RunningEmulator&) = delete;

    ReaderEmulator& emulator() { return emulator_; }
    Endpoint endpoint() const { return emulator_.endpoint(); }

private:
    ReaderEmulator emulator_;
    std::thread thread_;
};

// Points the library's next DllStart at this port with this budget (it reads them then).
void SetLinkEnvironment(std::uint16_t readerPort, int tries, int tryMs);

// A free UDP port on the address, found by binding port 0 and letting go of it.
std::uint16_t FreePort(std::uint32_t address);

} // namespace zelkor::test
