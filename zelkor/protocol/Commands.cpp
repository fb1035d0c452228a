#include "Commands.h"

namespace zelkor {
namespace {

// Indexed by code - kFirstCommand: the table lists the wire calls in the order of their codes.
constexpr const char* kNames[] = {
#define ZELKOR_WIRE_CALL(name, command, code, argumentBytes) #name,
#include "Calls.inc"
};

} // namespace

bool IsKnownCommand(std::uint8_t code) {
    return code >= kFirstCommand && code <= kLastCommand;
}

const char* CommandName(Command command) {
    const auto code = static_cast<std::uint8_t>(command);
    return IsKnownCommand(code) ? kNames[code - kFirstCommand] : "";
}

std::optional<Command> CommandFromName(const std::string& name) {
    for (std::uint8_t code = kFirstCommand; code <= kLastCommand; ++code) {
        if (name == kNames[code - kFirstCommand]) {
            return static_cast<Command>(code);
        }
    }
    return std::nullopt;
}

} // namespace zelkor
