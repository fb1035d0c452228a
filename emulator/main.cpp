// zelkor-emu: plays a reader on a loopback address until SIGINT or SIGTERM (Ctrl+C on Windows).
#include "EmulatorOptions.h"
#include "ReaderEmulator.h"
#include "WakeUp.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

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
    g_emulator = &emulator;
    if (!zelkor::OnRequestsFromOutside(Stop, Report)) {
        std::cerr << "zelkor-emu: cannot watch for the requests to stop\n";
        return 1;
    }

    const zelkor::Endpoint endpoint = emulator.endpoint();
    std::cout << "zelkor-emu ready: reader " << zelkor::AddressToText(endpoint.address) << " port "
              << endpoint.port << ", answering server "
              << zelkor::AddressToText(options.serverAddress) << std::endl;
    emulator.run();
    g_emulator = nullptr;
    return 0;
}
