/*
 * Runs a ReaderEmulator on its own thread and simulates power cuts by destroying it and building
 * another from the saved state. switchOn relies on an earlier switchOff, which ends the thread and
 * fills kept_.
 */
#include "RunningEmulator.h"

#include <random>
#include <stdexcept>
#include <string>

namespace zelkor::test {

EmulatorOptions QuietOptions(std::uint32_t readerAddress) {
    EmulatorOptions options;
    options.readerAddress = readerAddress;
    options.serverAddress = kLoopbackServer;
    options.port = 0;
    options.rate = 0;
    return options;
}

RunningEmulator::RunningEmulator(const EmulatorOptions& options) : options_(options) {
    emulator_ = std::make_unique<ReaderEmulator>(options_);
    startThread();
}

RunningEmulator::~RunningEmulator() {
    if (emulator_) {
        emulator_->stop();
        thread_.join();
    }
}

void RunningEmulator::startThread() {
    // Opened on the caller's thread, so a failure throws here and the endpoint is known before
    // run() begins.
    const std::string error = emulator_->open();
    if (!error.empty()) {
        throw std::runtime_error("the emulator did not start: " + error);
    }
    endpoint_ = emulator_->endpoint();
    thread_ = std::thread([emulator = emulator_.get()] { emulator->run(); });
}

void RunningEmulator::switchOff() {
    emulator_->stop();
    thread_.join();
    // The state is copied only once the thread has ended, and before reset() destroys its owner.
    kept_ = emulator_->state();
    emulator_.reset();
}

void RunningEmulator::switchOn(const FaultSettings& faults, Memory memory) {
    if (memory == Memory::Lost) {
        std::uint32_t session = kept_->session();
        std::random_device random;
        // Draws again if chance yields the old session number.
        while (session == kept_->session()) {
            session = random();
        }
        kept_->loseMemory(session);
    }
    options_.port = endpoint_.port;
    options_.faults = faults;
    emulator_ = std::make_unique<ReaderEmulator>(options_, *kept_);
    startThread();
}

} // namespace zelkor::test
