#pragma once

#include "zelkor/net/UdpSocket.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zelkor {

// One argument of a traced call, put into words only when the call is traced.
struct TraceArgument {
    enum class Kind : std::uint8_t { Number, Hex, Address, Pointer };
    Kind kind = Kind::Number;
    std::uint32_t value = 0;
    const void* pointer = nullptr;
    const char* name = ""; // of what a pointer points to
};

inline TraceArgument NumberArgument(std::uint32_t value) {
    return {TraceArgument::Kind::Number, value, nullptr, ""};
}
inline TraceArgument HexArgument(std::uint32_t value) {
    return {TraceArgument::Kind::Hex, value, nullptr, ""};
}
inline TraceArgument AddressArgument(std::uint32_t value) {
    return {TraceArgument::Kind::Address, value, nullptr, ""};
}
inline TraceArgument PointerArgument(const void* pointer, const char* name) {
    return {TraceArgument::Kind::Pointer, 0, pointer, name};
}

// What a call filled on success, where the caller's records are.
enum class TraceFilled : std::uint8_t { Nothing, Version, Serial, Words, Word, Transaction };

// A call as the trace tells it: the function, its arguments and what it fills. Plain data, so
// that the exported functions describe their calls without building any text themselves.
struct TracedCall {
    const char* function = "";
    TraceArgument arguments[5] = {};
    int argumentCount = 0;
    TraceFilled filled = TraceFilled::Nothing;
    const void* out[4] = {};
    // DllStarted answers a question rather than giving a code: non-zero means running.
    bool answersRunning = false;
};

// A line for every library call and for every datagram the library drops or skips, for people
// who build on the library and need to see what it does. Off unless ZELKOR_TRACE is set: "1"
// writes to standard error, anything else is a file that lines are appended to.
class CallTrace {
public:
    // The trace that ZELKOR_TRACE asks for, or none. A file that cannot be opened is reported
    // once on standard error, and there is no trace.
    static std::unique_ptr<CallTrace> FromEnvironment();
    // The same for a given setting (null: unset) and where the one report goes.
    static std::unique_ptr<CallTrace> FromSetting(const char* setting, std::FILE* errors);

    ~CallTrace();
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // "GetDumping(1, 2, &word) -> 0 OK [40], tries 1, 0.061 ms"
    void call(const TracedCall& call, std::uint32_t code, std::uint64_t tries,
              std::chrono::nanoseconds took);
    // "dropped datagram from 127.0.0.5:4000, 20 bytes: checksum"
    void datagram(const char* what, const Endpoint& from, std::size_t size, const char* reason);

private:
    CallTrace(std::FILE* out, bool owned) : out_(out), owned_(owned) {}
    void line(const std::string& text);

    std::FILE* out_;
    bool owned_;
};

} // namespace zelkor
