// zelkor-emu: plays a reader on a loopback address until SIGINT or SIGTERM.
#include "EmulatorOptions.h"
#include "ReaderEmulator.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

zelkor::ReaderEmulator* g_emulator = nullptr;

extern "C" void OnStopSignal(int) {
    if (g_emulator != nullptr) {
        g_emulator->stop();
    }
}

extern "C" void OnReportSignal(int) {
    if (g_emulator != nullptr) {
        g_emulator->requestStateReport();
    }
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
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
    Handle(SIGINT, OnStopSignal);
    Handle(SIGTERM, OnStopSignal);
    Handle(SIGUSR1, OnReportSignal);

    const zelkor::Endpoint endpoint = emulator.endpoint();
    std::cout << "zelkor-emu ready: reader " << zelkor::AddressToText(endpoint.address) << " port "
              << endpoint.port << ", answering server "
              << zelkor::AddressToText(options.serverAddress) << std::endl;
    emulator.run();
    g_emulator = nullptr;
    return 0;
}
