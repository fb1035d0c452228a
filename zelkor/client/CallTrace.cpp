/*
 * Writes one line of text for a library call or a datagram, stamped with local time. A caller
 * passes call() a plain TracedCall; its arguments are put into words by ArgumentText, its results
 * by FilledText, and the finished text goes through line(), which datagram() uses too. FilledText
 * reads the caller's own records through untyped pointers, so `filled` must match what `out`
 * points to, and it is asked only when the code is 0. A CallTrace comes from FromSetting, which
 * gives null when tracing is off.
 */
#include "zelkor/client/CallTrace.h"

#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorReader.h>
#include <zelkor/ZelkorResultText.h>

#include "platform/AppendMode.h"
#include "platform/LocalClock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zelkor {
namespace {

std::string AddressText(std::uint32_t address) {
    char text[ZELKOR_ADDRESS_TEXT_SIZE];
    return ZelkorAddressText(address, text);
}

std::string EndpointText(const Endpoint& endpoint) {
    return AddressText(endpoint.address) + ':' + std::to_string(endpoint.port);
}

// Local time with milliseconds: "2026-12-16 09:05:03.042".
std::string LocalTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // What is left after the whole second is taken off: 42 ms past 09:05:03 gives 42, printed as
    // ".042".
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  now - std::chrono::system_clock::from_time_t(seconds))
                                  .count();
    std::tm local{};
    platform::LocalTime(seconds, local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // strftime wrote 19 characters for a four-digit year, so the fraction starts over its
    // terminating zero with 21 bytes left.
    std::snprintf(text + length, sizeof text - length, ".%03lld",
                  static_cast<long long>(milliseconds));
    return text;
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    // `digits` does not count the "0x": Hex(0x1F, 8) gives "0x0000001F", which with its
    // terminating zero takes 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string ArgumentText(const TraceArgument& argument) {
    switch (argument.kind) {
    case TraceArgument::Kind::Number:
        return std::to_string(argument.value);
    case TraceArgument::Kind::Hex:
        return Hex(argument.value, 8);
    case TraceArgument::Kind::Address:
        return AddressText(argument.value);
    case TraceArgument::Kind::Pointer:
        return argument.pointer == nullptr ? std::string("null") : std::string("&") + argument.name;
    }
    return {};
}

// What a call filled, read from the caller's records after it succeeded.
std::string FilledText(const TracedCall& call) {
    switch (call.filled) {
    case TraceFilled::Nothing:
        return {};
    case TraceFilled::Version: {
        const auto* buffer = static_cast<const VersionBuffer*>(call.out[0]);
        // Read up to the first zero byte, so the buffer must hold one.
        return "\"" + std::string(reinterpret_cast<const char*>(buffer->bytes)) + "\"";
    }
    case TraceFilled::Serial: {
        const auto* record = static_cast<const SerialRecord*>(call.out[0]);
        std::string text;
        for (std::uint8_t byte : record->bytes) {
            // Drops the "0x" again: the byte 10 becomes "0x0A" and then "0A", so the digits of all
            // bytes run together.
            text += Hex(byte, 2).substr(2);
        }
        return text;
    }
    case TraceFilled::Words: {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            text += (i > 0 ? " " : "") +
                    std::to_string(*static_cast<const std::uint16_t*>(call.out[i]));
        }
        return text;
    }
    case TraceFilled::Word:
        return std::to_string(*static_cast<const std::uint16_t*>(call.out[0]));
    case TraceFilled::Transaction: {
        const auto* record = static_cast<const TransactionRecord*>(call.out[0]);
        // An event code of 0 marks an empty answer; the other fields are then not looked at.
        if (record->eventCode == 0) {
            return "nothing to list";
        }
        char text[112];
        std::snprintf(text, sizeof text,
                      "number %u, channel %u, event 0x%04X, %04u-%02u-%02u %02u:%02u:%02u, "
                      "tag 0x%08X",
                      static_cast<unsigned>(record->number), static_cast<unsigned>(record->channel),
                      static_cast<unsigned>(record->eventCode), static_cast<unsigned>(record->year),
                      static_cast<unsigned>(record->month), static_cast<unsigned>(record->day),
                      static_cast<unsigned>(record->hour), static_cast<unsigned>(record->minute),
                      static_cast<unsigned>(record->second), static_cast<unsigned>(record->tag));
        return text;
    }
    }
    return {};
}

} // namespace

std::unique_ptr<CallTrace> CallTrace::FromEnvironment() {
    return FromSetting(std::getenv("ZELKOR_TRACE"), stderr);
}

std::unique_ptr<CallTrace> CallTrace::FromSetting(const char* setting, std::FILE* errors) {
    if (setting == nullptr || *setting == '\0') {
        return nullptr;
    }
    // Compared as a whole text: "1" is standard error, while "10" or "./1" is a file name.
    if (std::strcmp(setting, "1") == 0) {
        return std::unique_ptr<CallTrace>(new CallTrace(stderr, false));
    }
    std::FILE* file = std::fopen(setting, platform::kAppendNotInherited);
    if (file == nullptr) {
        // Kept at once, because later library calls may change errno before it is put into words.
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
    // Standard error belongs to the process and stays open; only a file opened by FromSetting is
    // closed.
    if (owned_) {
        std::fclose(out_);
    }
}

void CallTrace::line(const std::string& text) {
    std::fprintf(out_, "%s libZelkor %s\n", LocalTimeNow().c_str(), text.c_str());
    std::fflush(out_);
}

void CallTrace::call(const TracedCall& call, std::uint32_t code, std::uint64_t tries,
                     std::chrono::nanoseconds took) {
    std::string text = std::string(call.function) + "(";
    for (int i = 0; i < call.argumentCount; ++i) {
        text += (i > 0 ? ", " : "") + ArgumentText(call.arguments[i]);
    }
    const char* meaning =
        call.answersRunning ? (code != 0 ? "running" : "not running") : ZelkorResultText(code);
    text += ") -> " + std::to_string(code) + " " + meaning;
    // DllStarted can answer 0 as well, but it fills nothing, so it gets no brackets.
    if (code == 0 && call.filled != TraceFilled::Nothing) {
        text += " [" + FilledText(call) + "]";
    }
    char tail[96];
    // A duration of 1,250,000 ns is written as "1.250 ms"; `tries` is 0 for a call that sent
    // nothing.
    std::snprintf(tail, sizeof tail, ", tries %llu, %.3f ms",
                  static_cast<unsigned long long>(tries),
                  std::chrono::duration<double, std::milli>(took).count());
    line(text + tail);
}

void CallTrace::datagram(const char* what, const Endpoint& from, std::size_t size,
                         const char* reason) {
    line(std::string(what) + " datagram from " + EndpointText(from) + ", " + std::to_string(size) +
         " bytes: " + reason);
}

} // namespace zelkor
