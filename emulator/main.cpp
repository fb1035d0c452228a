// zelkor-emu: plays a reader on a loopback address until SIGINT or SIGTERM (Ctrl+C on Windows).
#include "EmulatorOptions.h"
#include "ReaderEmulator.h"
#include "WakeUp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The callbacks take no argument, so Stop() and Report() reach the emulator through this pointer.
// It is null before the emulator is open and after its loop has ended, and a request then does
// nothing.
zelkor::ReaderEmulator* g_emulator = nullptr;

void Stop() {
    if (g_emulator != nullptr) {
        g_emulator->stop();
    }
}

void Report() {
    if (g_emulator != nullptr) {
        g_emulator->requestStateReport();
    }
}

// The port and a line end to `fd`, which is then closed: the end of file tells the program that
// started us that nothing more comes. Empty, or the reason it failed.
std::string SignalReady(int fd, std::uint16_t port) {
    const std::string text = std::to_string(port) + '\n';
#ifdef _WIN32
    const bool written = ::_write(fd, text.data(), static_cast<unsigned>(text.size())) ==
                         static_cast<int>(text.size());
    const bool closed = ::_close(fd) == 0;
#else
    // A short write counts as a failure, and the descriptor is closed either way, so the reader at
    // the other end is not left waiting.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
#endif
    if (written && closed) {
        return {};
    }
    return "cannot write the port to file descriptor " + std::to_string(fd) + ": " +
           std::strerror(errno);
}

} // namespace

int main(int argc, char** argv) {
    zelkor::EmulatorOptions options;
    std::string error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    switch (zelkor::ParseEmulatorOptions(arguments, options, error)) {
    case zelkor::ParseOutcome::Help:
        std::cout << zelkor::EmulatorHelpText();
        return 0;
    case zelkor::ParseOutcome::Error:
        std::cerr << "zelkor-emu: " << error << "\nTry zelkor-emu --help.\n";
        return 2;
    case zelkor::ParseOutcome::Run:
        break;
    }

    zelkor::ReaderEmulator emulator(options);
    error = emulator.open();
    if (!error.empty()) {
        std::cerr << "zelkor-emu: " << error << '\n';
        return 1;
    }
    // Set before the handlers are installed; a request arriving between the two steps would
    // otherwise find null and be dropped.
    g_emulator = &emulator;
    if (!zelkor::OnRequestsFromOutside(Stop, Report)) {
        std::cerr << "zelkor-emu: cannot watch for the requests to stop\n";
        return 1;
    }

    const zelkor::Endpoint endpoint = emulator.endpoint();
    // std::endl flushes, so a program reading this through a pipe sees the line before run()
    // starts to wait.
    std::cout << "zelkor-emu ready: reader " << zelkor::AddressToText(endpoint.address) << " port "
              << endpoint.port << ", answering server "
              << zelkor::AddressToText(options.serverAddress) << std::endl;
    // A negative descriptor means that no port is to be written. This comes after the handlers are
    // in place, so whoever reads the port can ask for a stop at once.
    if (options.readyFd >= 0) {
        error = SignalReady(options.readyFd, endpoint.port);
        if (!error.empty()) {
            std::cerr << "zelkor-emu: " << error << '\n';
            return 1;
        }
    }
    emulator.run();
    // The emulator is destroyed when main returns; a late request must not reach it through the
    // pointer.
    g_emulator = nullptr;
    return 0;
}
