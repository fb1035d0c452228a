// The 16 exported functions: each hands its arguments to the one client of the process, makes
// sure nothing is thrown across the C boundary, and writes its line of the call trace when one
// is asked for (ZELKOR_TRACE); without one, a call costs one test of a pointer more.
#include "ZelkorDll.h"

#include "client/CallTrace.h"
#include "client/LinkSettings.h"
#include "client/ReaderClient.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using zelkor::Command;
using zelkor::ReaderClient;

ReaderClient& Client() {
    static ReaderClient client;
    return client;
}

std::string Number(std::uint32_t value) {
    return std::to_string(value);
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Pointer(const void* pointer, const char* name) {
    return pointer == nullptr ? std::string("null") : std::string("&") + name;
}

std::string Address(std::uint32_t address) {
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

// `call` does the work; `arguments` and `filled` (what the call gave back, on success) are
// put into words only when the call is traced.
template <typename Call, typename Arguments, typename Filled>
uint32_t Traced(const char* function, Call call, Arguments arguments, Filled filled) noexcept {
    try {
        ReaderClient& client = Client();
        zelkor::CallTrace* trace = client.trace();
        if (trace == nullptr) {
            return call(client);
        }
        const std::uint64_t sentBefore = client.counters().sent;
        const auto begin = std::chrono::steady_clock::now();
        const uint32_t code = call(client);
        const auto took = std::chrono::steady_clock::now() - begin;
        trace->call(function, arguments(), code, code == ZELKOR_OK ? filled() : std::string(),
                    client.counters().sent - sentBefore, took);
        return code;
    } catch (...) {
        return ZELKOR_INTERFACE_ERROR;
    }
}

template <typename Call, typename Arguments>
uint32_t Traced(const char* function, Call call, Arguments arguments) noexcept {
    return Traced(function, call, arguments, [] { return std::string(); });
}

} // namespace

extern "C" {

ZELKOR_API DllStart(uint32_t one) {
    return Traced(
        "DllStart",
        [&](ReaderClient& c) { return c.start(one, zelkor::LinkSettingsFromEnvironment()); },
        [&] { return Number(one); });
}

ZELKOR_API DllStarted(void) {
    // Its result is no code: traced as the state it tells.
    return Traced(
        "DllStarted", [](ReaderClient& c) { return c.started() ? 1u : 0u; },
        [] { return std::string(); });
}

ZELKOR_API DllStop(void) {
    return Traced(
        "DllStop", [](ReaderClient& c) { return c.stop(); }, [] { return std::string(); });
}

ZELKOR_API SetReaderIp(uint32_t readerAddress) {
    return Traced(
        "SetReaderIp", [&](ReaderClient& c) { return c.setReaderAddress(readerAddress); },
        [&] { return Address(readerAddress); });
}

ZELKOR_API SetServerIp(uint32_t serverAddress) {
    return Traced(
        "SetServerIp", [&](ReaderClient& c) { return c.setServerAddress(serverAddress); },
        [&] { return Address(serverAddress); });
}

ZELKOR_API GetVersionStr(uint32_t one, VersionBuffer* buffer) {
    return Traced(
        "GetVersionStr", [&](ReaderClient& c) { return c.getVersion(one, buffer); },
        [&] { return Number(one) + ", " + Pointer(buffer, "version"); },
        [&] { return "\"" + std::string(reinterpret_cast<const char*>(buffer->bytes)) + "\""; });
}

ZELKOR_API ReadSerial(uint32_t one, SerialRecord* record) {
    return Traced(
        "ReadSerial", [&](ReaderClient& c) { return c.readSerial(one, record); },
        [&] { return Number(one) + ", " + Pointer(record, "serial"); },
        [&] {
            std::string text;
            for (std::uint8_t byte : record->bytes) {
                text += Hex(byte, 2).substr(2);
            }
            return text;
        });
}

ZELKOR_API SetDateTime(uint32_t one, uint32_t packedTime, uint32_t packedDate) {
    return Traced(
        "SetDateTime", [&](ReaderClient& c) { return c.setDateTime(one, packedTime, packedDate); },
        [&] { return Number(one) + ", " + Hex(packedTime, 8) + ", " + Hex(packedDate, 8); });
}

ZELKOR_API GetRfChannelsStat(uint32_t one, uint16_t* active1, uint16_t* active2, uint16_t* word3,
                             uint16_t* word4) {
    return Traced(
        "GetRfChannelsStat",
        [&](ReaderClient& c) { return c.getChannelsStat(one, active1, active2, word3, word4); },
        [&] {
            return Number(one) + ", " + Pointer(active1, "word1") + ", " +
                   Pointer(active2, "word2") + ", " + Pointer(word3, "word3") + ", " +
                   Pointer(word4, "word4");
        },
        [&] {
            return Number(*active1) + " " + Number(*active2) + " " + Number(*word3) + " " +
                   Number(*word4);
        });
}

ZELKOR_API SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active) {
    return Traced(
        "SetChannelActivity",
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetChannelActivity, one, channel, active);
        },
        [&] { return Number(one) + ", " + Number(channel) + ", " + Number(active); });
}

ZELKOR_API GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime) {
    return Traced(
        "GetTagMemTime",
        [&](ReaderClient& c) {
            return c.getChannelWord(Command::GetTagMemTime, one, channel, memTime);
        },
        [&] { return Number(one) + ", " + Number(channel) + ", " + Pointer(memTime, "word"); },
        [&] { return Number(*memTime); });
}

ZELKOR_API SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime) {
    return Traced(
        "SetTagMemTime",
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetTagMemTime, one, channel, memTime);
        },
        [&] { return Number(one) + ", " + Number(channel) + ", " + Number(memTime); });
}

ZELKOR_API GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping) {
    return Traced(
        "GetDumping",
        [&](ReaderClient& c) {
            return c.getChannelWord(Command::GetDumping, one, channel, dumping);
        },
        [&] { return Number(one) + ", " + Number(channel) + ", " + Pointer(dumping, "word"); },
        [&] { return Number(*dumping); });
}

ZELKOR_API SetDumping(uint32_t one, uint32_t channel, uint16_t dumping) {
    return Traced(
        "SetDumping",
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetDumping, one, channel, dumping);
        },
        [&] { return Number(one) + ", " + Number(channel) + ", " + Number(dumping); });
}

ZELKOR_API AskTransaction(uint32_t one, TransactionRecord* record) {
    return Traced(
        "AskTransaction", [&](ReaderClient& c) { return c.askTransaction(one, record); },
        [&] { return Number(one) + ", " + Pointer(record, "record"); },
        [&] {
            if (record->eventCode == 0) {
                return std::string("nothing to list");
            }
            char text[96];
            std::snprintf(text, sizeof text,
                          "number %u, channel %u, event 0x%04X, %04u-%02u-%02u %02u:%02u:%02u, "
                          "tag 0x%08X",
                          record->number, record->channel, record->eventCode, record->year,
                          record->month, record->day, record->hour, record->minute, record->second,
                          record->tag);
            return std::string(text);
        });
}

ZELKOR_API ClearTransactions(uint32_t one) {
    return Traced(
        "ClearTransactions", [&](ReaderClient& c) { return c.clearTransactions(one); },
        [&] { return Number(one); });
}

} // extern "C"
