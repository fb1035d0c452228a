#pragma once

#include "FaultPlan.h"
#include "ReaderState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelkor {

struct EmulatorOptions {
    std::uint32_t readerAddress = 0x7F0000C7; // 127.0.0.199
    std::uint32_t serverAddress = 0x7F000048; // 127.0.0.72
    std::uint16_t port = kReaderPort;         // 0: any free port
    std::string version = "Zelkor reader emulator 1.0";
    std::array<std::uint8_t, kSerialSize> serial{0x2A, 0x01, 0x00, 0x17, 0x05, 0x03, 0x01};
    ChannelSettings channel; // both channels start alike
    std::size_t capacity = 1000;
    double rate = 1.0;        // generated events a second; 0: none
    std::uint64_t events = 0; // generated events in all, after which the traffic ends; 0: no end
    FaultSettings faults;
    std::string stateFile;
    int readyFd = -1; // where the port goes once listening; -1: nowhere
};

enum class ParseOutcome { Run, Help, Error };

// Reads the command line (without the program name); on Error, `error` says why.
ParseOutcome ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                  EmulatorOptions& options, std::string& error);

std::string EmulatorHelpText();

// Dotted IPv4 text to the library's form (first group in the top byte), and back, as every
// address text is read and written (convert/Address.h): four groups of decimal digits, none above
// 255; blanks are dropped and leading zeros read as decimal.
bool AddressFromText(const std::string& text, std::uint32_t& address);
std::string AddressToText(std::uint32_t address);

} // namespace zelkor
