#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelkor {

// The UDP port the reader listens on.
constexpr std::uint16_t kReaderPort = 40110;

// One command for each reader call of the library, and the greeting of DllStart.
enum class Command : std::uint8_t {
    Hello = 1,
    GetVersionStr = 2,
    ReadSerial = 3,
    SetDateTime = 4,
    GetRfChannelsStat = 5,
    SetChannelActivity = 6,
    GetTagMemTime = 7,
    SetTagMemTime = 8,
    GetDumping = 9,
    SetDumping = 10,
    AskTransaction = 11,
    ClearTransactions = 12,
};

constexpr std::uint8_t kFirstCommand = 1;
constexpr std::uint8_t kLastCommand = 12;

// The status byte of an answer: what the reader made of the request.
enum class ReaderStatus : std::uint8_t {
    Done = 0,
    RefusedArgument = 1,
    UnknownCommand = 2,
};

bool IsKnownCommand(std::uint8_t code);

// Names as the library calls them; the greeting goes by "DllStart".
const char* CommandName(Command command);
std::optional<Command> CommandFromName(const std::string& name);

} // namespace zelkor
