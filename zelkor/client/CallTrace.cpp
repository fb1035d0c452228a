#include "CallTrace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zelkor {
namespace {

std::string AddressText(const Endpoint& endpoint) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", endpoint.address >> 24,
                  (endpoint.address >> 16) & 0xFF, (endpoint.address >> 8) & 0xFF,
                  endpoint.address & 0xFF, endpoint.port);
    return text;
}

// Local time with milliseconds: "2026-12-16 09:05:03.042".
std::string LocalTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03ld", now.tv_nsec / 1000000);
    return text;
}

} // namespace

const char* ResultText(std::uint32_t code) {
    static constexpr const char* kTexts[] = {
        "OK",
        "Invalid parameter",
        "Invalid command",
        "Invalid CRC",
        "Exchange timeout",
        "Interface error",
        "No valid data",
    };
    const std::uint32_t low = code & 0xFFFF;
    return low < sizeof kTexts / sizeof kTexts[0] ? kTexts[low] : "UNKNOWN";
}

std::unique_ptr<CallTrace> CallTrace::FromEnvironment() {
    return FromSetting(std::getenv("ZELKOR_TRACE"), stderr);
}

std::unique_ptr<CallTrace> CallTrace::FromSetting(const char* setting, std::FILE* errors) {
    if (setting == nullptr || *setting == '\0') {
        return nullptr;
    }
    if (std::strcmp(setting, "1") == 0) {
        return std::unique_ptr<CallTrace>(new CallTrace(stderr, false));
    }
    std::FILE* file = std::fopen(setting, "ae");
    if (file == nullptr) {
        const int error = errno;
        std::fprintf(errors,
                     "libZelkor: cannot open the trace file %s (%s); calls are not traced\n",
                     setting, std::strerror(error));
        std::fflush(errors);
        return nullptr;
    }
    // A line at a time, so that a program that dies leaves every line it traced.
    std::setvbuf(file, nullptr, _IOLBF, 0);
    return std::unique_ptr<CallTrace>(new CallTrace(file, true));
}

CallTrace::~CallTrace() {
    if (owned_) {
        std::fclose(out_);
    }
}

void CallTrace::line(const std::string& text) {
    std::fprintf(out_, "%s libZelkor %s\n", LocalTimeNow().c_str(), text.c_str());
    std::fflush(out_);
}

void CallTrace::call(const char* function, const std::string& arguments, std::uint32_t code,
                     const std::string& filled, std::uint64_t tries,
                     std::chrono::nanoseconds took) {
    char tail[96];
    std::snprintf(tail, sizeof tail, ", tries %llu, %.3f ms",
                  static_cast<unsigned long long>(tries),
                  std::chrono::duration<double, std::milli>(took).count());
    // DllStarted answers a question rather than giving a code.
    const char* meaning = std::strcmp(function, "DllStarted") == 0
                              ? (code != 0 ? "running" : "not running")
                              : ResultText(code);
    std::string text =
        std::string(function) + "(" + arguments + ") -> " + std::to_string(code) + " " + meaning;
    if (!filled.empty()) {
        text += " [" + filled + "]";
    }
    line(text + tail);
}

void CallTrace::datagram(const char* what, const Endpoint& from, std::size_t size,
                         const char* reason) {
    line(std::string(what) + " datagram from " + AddressText(from) + ", " + std::to_string(size) +
         " bytes: " + reason);
}

} // namespace zelkor
