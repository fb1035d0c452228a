#pragma once

#include "net/UdpSocket.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zelkor {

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
    void call(const char* function, const std::string& arguments, std::uint32_t code,
              const std::string& filled, std::uint64_t tries, std::chrono::nanoseconds took);
    // "dropped datagram from 127.0.0.5:4000, 20 bytes: checksum"
    void datagram(const char* what, const Endpoint& from, std::size_t size, const char* reason);

private:
    CallTrace(std::FILE* out, bool owned) : out_(out), owned_(owned) {}
    void line(const std::string& text);

    std::FILE* out_;
    bool owned_;
};

// The text of a result code, as the library's callers show it.
const char* ResultText(std::uint32_t code);

} // namespace zelkor
