/*
 * Gives tests a reader to talk to: quiet options go into a RunningEmulator, whose endpoint tells
 * the test which port to use, directly or through the environment. The emulator is opened before
 * its thread starts, so a failure throws in the test's own thread.
 */
#include "EmulatorRunner.h"

#include <cstdlib>
#include <stdexcept>

namespace zelkor::test {

EmulatorOptions QuietOptions(std::uint32_t readerAddress) {
    EmulatorOptions options;
    options.readerAddress = readerAddress;
    options.serverAddress = kLoopbackServer;
    options.port = 0;
    options.rate = 0;
    return options;
}

RunningEmulator::RunningEmulator(const EmulatorOptions& options) : emulator_(options) {
    const std::string error = emulator_.open();
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
    thread_ = std::thread([this] { emulator_.run(); });
}

RunningEmulator::~RunningEmulator() {
    // The thread has to be joined before the members go, since run() uses emulator_.
    emulator_.stop();
    thread_.join();
}

void SetLinkEnvironment(std::uint16_t readerPort, int tries, int tryMs) {
    setenv("ZELKOR_READER_PORT", std::to_string(readerPort).c_str(), 1);
    setenv("ZELKOR_TRIES", std::to_string(tries).c_str(), 1);
    setenv("ZELKOR_TRY_MS", std::to_string(tryMs).c_str(), 1);
}

std::uint16_t FreePort(std::uint32_t address) {
    UdpSocket probe;
    if (probe.open({address, 0}) != 0) {
        throw std::runtime_error("no free port");
    }
    return probe.localEndpoint().port;
}

} // namespace zelkor::test
