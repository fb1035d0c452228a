// The 16 exported functions: each hands its arguments to the one client of the process under
// the one lock (the rule for threads in ZelkorReader.h), makes sure nothing is thrown across the
// C boundary, and has its call traced when a trace is asked for (ZELKOR_TRACE); without one, a
// call costs one test of a pointer more. No text is built here: whatever this file instantiates
// of the standard library would leave the library as a symbol of its own. Each call is traced
// under its own name (__func__), so the names have no second spelling here.
#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorReader.h>

#include "client/CallTrace.h"
#include "client/LinkSettings.h"
#include "client/ReaderClient.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <type_traits>

namespace {

// What an argument takes of the 32-bit stack, whatever this build's own sizes: a pointer is 4
// there, and each argument fills whole 4-byte slots.
template <typename Argument> constexpr std::size_t I686StackBytes() {
    static_assert(std::is_pointer_v<Argument> || std::is_integral_v<Argument>,
                  "only numbers and pointers cross the library's boundary");
    return std::is_pointer_v<Argument> ? 4 : (sizeof(Argument) + 3) / 4 * 4;
}

template <typename Result, typename... Arguments>
constexpr std::size_t ArgumentBytes(Result(ZELKOR_CALL*)(Arguments...)) {
    return (std::size_t{0} + ... + I686StackBytes<Arguments>());
}

// Each call of the table is a function of ZelkorDll.h, and the bytes the table gives it (the @N
// of the Windows .def) are what its prototype takes of the 32-bit stack.
#define ZELKOR_LOCAL_CALL(name, argumentBytes)                                                     \
    static_assert(ArgumentBytes(&::name) == (argumentBytes),                                       \
                  "the calls table gives " #name                                                   \
                  " other argument bytes than its prototype takes");
#define ZELKOR_WIRE_CALL(name, command, code, argumentBytes) ZELKOR_LOCAL_CALL(name, argumentBytes)
#include "protocol/Calls.inc"

using zelkor::Command;
using zelkor::ReaderClient;
using zelkor::TracedCall;
using zelkor::TraceFilled;

ReaderClient& Client() {
    static ReaderClient client;
    return client;
}

// Held for the whole of every call: the client, its link and its trace are one state.
std::mutex& ClientLock() {
    static std::mutex lock;
    return lock;
}

// `describe` gives the call's arguments as the trace tells them; it runs only when the call is
// traced, which names it `function`.
template <typename Describe, typename Call>
uint32_t Traced(const char* function, Describe describe, Call call) noexcept {
    try {
        const std::lock_guard<std::mutex> hold(ClientLock());
        ReaderClient& client = Client();
        zelkor::CallTrace* trace = client.trace();
        if (trace == nullptr) {
            return call(client);
        }
        const std::uint64_t sentBefore = client.counters().sent;
        const auto begin = std::chrono::steady_clock::now();
        const uint32_t code = call(client);
        const auto took = std::chrono::steady_clock::now() - begin;
        TracedCall described = describe();
        described.function = function;
        trace->call(described, code, client.counters().sent - sentBefore, took);
        return code;
    } catch (...) {
        return ZELKOR_INTERFACE_ERROR;
    }
}

TracedCall Described(std::initializer_list<zelkor::TraceArgument> arguments,
                     TraceFilled filled = TraceFilled::Nothing,
                     std::initializer_list<const void*> out = {}) {
    TracedCall call;
    for (const zelkor::TraceArgument& argument : arguments) {
        call.arguments[call.argumentCount++] = argument;
    }
    call.filled = filled;
    int i = 0;
    for (const void* pointer : out) {
        call.out[i++] = pointer;
    }
    return call;
}

using zelkor::AddressArgument;
using zelkor::HexArgument;
using zelkor::NumberArgument;
using zelkor::PointerArgument;

} // namespace

extern "C" {

ZELKOR_API DllStart(uint32_t one) {
    return Traced(
        __func__, [&] { return Described({NumberArgument(one)}); },
        [&](ReaderClient& c) { return c.start(one, zelkor::LinkSettingsFromEnvironment()); });
}

ZELKOR_API DllStarted(void) {
    return Traced(
        __func__,
        [] {
            TracedCall call = Described({});
            call.answersRunning = true;
            return call;
        },
        [](ReaderClient& c) { return c.started() ? 1u : 0u; });
}

ZELKOR_API DllStop(void) {
    return Traced(
        __func__, [] { return Described({}); }, [](ReaderClient& c) { return c.stop(); });
}

ZELKOR_API SetReaderIp(uint32_t readerAddress) {
    return Traced(
        __func__, [&] { return Described({AddressArgument(readerAddress)}); },
        [&](ReaderClient& c) { return c.setReaderAddress(readerAddress); });
}

ZELKOR_API SetServerIp(uint32_t serverAddress) {
    return Traced(
        __func__, [&] { return Described({AddressArgument(serverAddress)}); },
        [&](ReaderClient& c) { return c.setServerAddress(serverAddress); });
}

ZELKOR_API GetVersionStr(uint32_t one, VersionBuffer* buffer) {
    return Traced(
        __func__,
        [&] {
            return Described({NumberArgument(one), PointerArgument(buffer, "version")},
                             TraceFilled::Version, {buffer});
        },
        [&](ReaderClient& c) { return c.getVersion(one, buffer); });
}

ZELKOR_API ReadSerial(uint32_t one, SerialRecord* record) {
    return Traced(
        __func__,
        [&] {
            return Described({NumberArgument(one), PointerArgument(record, "serial")},
                             TraceFilled::Serial, {record});
        },
        [&](ReaderClient& c) { return c.readSerial(one, record); });
}

ZELKOR_API SetDateTime(uint32_t one, uint32_t packedTime, uint32_t packedDate) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), HexArgument(packedTime), HexArgument(packedDate)});
        },
        [&](ReaderClient& c) { return c.setDateTime(one, packedTime, packedDate); });
}

ZELKOR_API GetRfChannelsStat(uint32_t one, uint16_t* active1, uint16_t* active2, uint16_t* held,
                             uint16_t* places) {
    return Traced(
        __func__,
        [&] {
            return Described({NumberArgument(one), PointerArgument(active1, "word1"),
                              PointerArgument(active2, "word2"), PointerArgument(held, "held"),
                              PointerArgument(places, "places")},
                             TraceFilled::Words, {active1, active2, held, places});
        },
        [&](ReaderClient& c) { return c.getChannelsStat(one, active1, active2, held, places); });
}

ZELKOR_API SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), NumberArgument(channel), NumberArgument(active)});
        },
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetChannelActivity, one, channel, active);
        });
}

ZELKOR_API GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), NumberArgument(channel), PointerArgument(memTime, "word")},
                TraceFilled::Word, {memTime});
        },
        [&](ReaderClient& c) {
            return c.getChannelWord(Command::GetTagMemTime, one, channel, memTime);
        });
}

ZELKOR_API SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), NumberArgument(channel), NumberArgument(memTime)});
        },
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetTagMemTime, one, channel, memTime);
        });
}

ZELKOR_API GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), NumberArgument(channel), PointerArgument(dumping, "word")},
                TraceFilled::Word, {dumping});
        },
        [&](ReaderClient& c) {
            return c.getChannelWord(Command::GetDumping, one, channel, dumping);
        });
}

ZELKOR_API SetDumping(uint32_t one, uint32_t channel, uint16_t dumping) {
    return Traced(
        __func__,
        [&] {
            return Described(
                {NumberArgument(one), NumberArgument(channel), NumberArgument(dumping)});
        },
        [&](ReaderClient& c) {
            return c.setChannelWord(Command::SetDumping, one, channel, dumping);
        });
}

ZELKOR_API AskTransaction(uint32_t one, TransactionRecord* record) {
    return Traced(
        __func__,
        [&] {
            return Described({NumberArgument(one), PointerArgument(record, "record")},
                             TraceFilled::Transaction, {record});
        },
        [&](ReaderClient& c) { return c.askTransaction(one, record); });
}

ZELKOR_API ClearTransactions(uint32_t one) {
    return Traced(
        __func__, [&] { return Described({NumberArgument(one)}); },
        [&](ReaderClient& c) { return c.clearTransactions(one); });
}

} // extern "C"
