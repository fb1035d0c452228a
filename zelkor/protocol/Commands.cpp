#include "Commands.h"

namespace zelkor {
namespace {

constexpr const char* kNames[] = {
    "DllStart",          "GetVersionStr",      "ReadSerial",     "SetDateTime",
    "GetRfChannelsStat", "SetChannelActivity", "GetTagMemTime",  "SetTagMemTime",
    "GetDumping",        "SetDumping",         "AskTransaction", "ClearTransactions",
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
