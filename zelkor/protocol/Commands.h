#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zelkor {

// The UDP port the reader listens on.
constexpr std::uint16_t kReaderPort = 40110;

// One command for each call of the library that goes to the reader (the calls table), the
// greeting of DllStart among them.
enum class Command : std::uint8_t {
#define ZELKOR_WIRE_CALL(name, command, code, argumentBytes) command = code,
#include "Calls.inc"
};

namespace detail {
constexpr std::uint8_t kCommandCodes[] = {
#define ZELKOR_WIRE_CALL(name, command, code, argumentBytes) code,
#include "Calls.inc"
};
constexpr std::size_t kCommandCount = sizeof kCommandCodes / sizeof kCommandCodes[0];

// The codes are looked up as an index from the first, so they must run on without a gap.
constexpr bool CodesRunOn() {
    for (std::size_t i = 1; i < kCommandCount; ++i) {
        if (static_cast<std::size_t>(kCommandCodes[i]) != kCommandCodes[0] + i) {
            return false;
        }
    }
    return true;
}
static_assert(CodesRunOn(), "the calls table's wire codes must rise by one, without a gap");
} // namespace detail

constexpr std::uint8_t kFirstCommand = detail::kCommandCodes[0];
constexpr std::uint8_t kLastCommand = detail::kCommandCodes[detail::kCommandCount - 1];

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
