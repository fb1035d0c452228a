#include "FakeZelkor.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <utility>

namespace fake {
namespace {

struct State {
    std::vector<Call> calls;
    std::map<std::string, std::uint32_t> results;
    std::map<std::string, std::deque<std::uint32_t>> queued;
    ReaderData data;
    Hook hook;
    bool started = false;
};

State& state() {
    static State s;
    return s;
}

std::uint32_t flag(const void* pointer) {
    return pointer != nullptr ? 1u : 0u;
}

// Logs the call, runs the hook, then picks the result: a queued one, the default, or `natural`.
std::uint32_t enter(const char* name, std::vector<std::uint32_t> args, std::uint32_t natural = 0) {
    State& s = state();
    s.calls.push_back(Call{name, std::move(args), std::chrono::steady_clock::now()});
    if (s.hook) {
        // A copy: the hook may make further calls, which grow the log.
        Hook hook = s.hook;
        Call call = s.calls.back();
        hook(call);
    }
    auto queue = s.queued.find(name);
    if (queue != s.queued.end() && !queue->second.empty()) {
        std::uint32_t result = queue->second.front();
        queue->second.pop_front();
        return result;
    }
    auto fixed = s.results.find(name);
    return fixed != s.results.end() ? fixed->second : natural;
}

bool ok(std::uint32_t result) {
    return (result & 0xFFFFu) == 0;
}

bool validChannel(std::uint32_t channel) {
    return channel == 1 || channel == 2;
}

// A per-channel word of ReaderData (index 0 for channel 1), as the Get and Set calls use it.
template <std::size_t N> using ChannelWords = std::uint16_t (ReaderData::*)[N];

// Logs a Get call and, where it succeeds on a valid channel, copies the channel's word out. The
// data is read after the hook, which may have changed it.
template <std::size_t N>
std::uint32_t getChannelWord(const char* name, std::uint32_t one, std::uint32_t channel,
                             std::uint16_t* out, ChannelWords<N> words) {
    std::uint32_t result = enter(name, {one, channel, flag(out)});
    if (ok(result) && out != nullptr && validChannel(channel)) {
        *out = (state().data.*words)[channel - 1];
    }
    return result;
}

// Logs a Set call and, where it succeeds on a valid channel, keeps the value for the next Get.
template <std::size_t N>
std::uint32_t setChannelWord(const char* name, std::uint32_t one, std::uint32_t channel,
                             std::uint16_t value, ChannelWords<N> words) {
    std::uint32_t result = enter(name, {one, channel, value});
    if (ok(result) && validChannel(channel)) {
        (state().data.*words)[channel - 1] = value;
    }
    return result;
}

} // namespace

double MsBetween(const Call& earlier, const Call& later) {
    return std::chrono::duration<double, std::milli>(later.at - earlier.at).count();
}

TransactionRecord ReaderData::HalfReceived() {
    TransactionRecord r{};
    r.channel = 9;
    r.eventCode = 0x3003;
    r.year = 2024;
    r.month = 5;
    r.day = 7;
    r.tag = 0xBAD0BAD;
    return r;
}

void Reset() {
    state() = State{};
}

const std::vector<Call>& Calls() {
    return state().calls;
}

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : state().calls) {
        names.push_back(call.name);
    }
    return names;
}

int CountOf(const std::string& name) {
    int count = 0;
    for (const Call& call : state().calls) {
        count += call.name == name ? 1 : 0;
    }
    return count;
}

void ClearCalls() {
    state().calls.clear();
}

void SetResult(const std::string& name, std::uint32_t result) {
    state().results[name] = result;
}

void QueueResult(const std::string& name, std::uint32_t result) {
    state().queued[name].push_back(result);
}

ReaderData& Data() {
    return state().data;
}

void QueueTransaction(const TransactionRecord& record) {
    state().data.transactions.push_back(record);
}

void SetHook(Hook hook) {
    state().hook = std::move(hook);
}

std::string LogText() {
    std::string text;
    for (const Call& call : state().calls) {
        text += call.name + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            text += (i > 0 ? ", " : "") + std::to_string(call.args[i]);
        }
        text += ")\n";
    }
    return text;
}

} // namespace fake

using fake::enter;
using fake::ok;
using fake::state;

extern "C" {

// Each call is logged under its own name (__func__), the header's, so the fake spells none of them.

uint32_t DllStart(uint32_t one) {
    uint32_t result = enter(__func__, {one});
    state().started = true;
    return result;
}

uint32_t DllStarted(void) {
    return enter(__func__, {}, state().started ? 1u : 0u);
}

uint32_t DllStop(void) {
    uint32_t result = enter(__func__, {});
    state().started = false;
    return result;
}

uint32_t SetReaderIp(uint32_t readerAddress) {
    return enter(__func__, {readerAddress});
}

uint32_t SetServerIp(uint32_t serverAddress) {
    return enter(__func__, {serverAddress});
}

uint32_t GetVersionStr(uint32_t one, VersionBuffer* buffer) {
    uint32_t result = enter(__func__, {one, fake::flag(buffer)});
    if (ok(result) && buffer != nullptr) {
        *buffer = state().data.version;
    }
    return result;
}

uint32_t ReadSerial(uint32_t one, SerialRecord* record) {
    uint32_t result = enter(__func__, {one, fake::flag(record)});
    if (ok(result) && record != nullptr) {
        *record = state().data.serial;
    }
    return result;
}

uint32_t SetDateTime(uint32_t one, uint32_t packedTime, uint32_t packedDate) {
    return enter(__func__, {one, packedTime, packedDate});
}

uint32_t GetRfChannelsStat(uint32_t one, uint16_t* active1, uint16_t* active2, uint16_t* word3,
                           uint16_t* word4) {
    uint32_t result = enter(__func__, {one, fake::flag(active1), fake::flag(active2),
                                       fake::flag(word3), fake::flag(word4)});
    if (ok(result)) {
        uint16_t* words[4] = {active1, active2, word3, word4};
        for (int i = 0; i < 4; ++i) {
            if (words[i] != nullptr) {
                *words[i] = state().data.channelWords[i];
            }
        }
    }
    return result;
}

uint32_t SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active) {
    return fake::setChannelWord(__func__, one, channel, active, &fake::ReaderData::channelWords);
}

uint32_t GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime) {
    return fake::getChannelWord(__func__, one, channel, memTime, &fake::ReaderData::memTime);
}

uint32_t SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime) {
    return fake::setChannelWord(__func__, one, channel, memTime, &fake::ReaderData::memTime);
}

uint32_t GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping) {
    return fake::getChannelWord(__func__, one, channel, dumping, &fake::ReaderData::dumping);
}

uint32_t SetDumping(uint32_t one, uint32_t channel, uint16_t dumping) {
    return fake::setChannelWord(__func__, one, channel, dumping, &fake::ReaderData::dumping);
}

uint32_t AskTransaction(uint32_t one, TransactionRecord* record) {
    uint32_t result = enter(__func__, {one, fake::flag(record)});
    if (!ok(result) && record != nullptr) {
        *record = state().data.failedTransaction;
    } else if (record != nullptr) {
        auto& queue = state().data.transactions;
        if (queue.empty()) {
            std::memset(record, 0, sizeof *record);
        } else {
            *record = queue.front();
            queue.pop_front();
        }
    }
    return result;
}

uint32_t ClearTransactions(uint32_t one) {
    uint32_t result = enter(__func__, {one});
    if (ok(result)) {
        state().data.transactions.clear();
    }
    return result;
}

} // extern "C"
