#pragma once

// A recording stand-in for the reader library: the 16 functions of ZelkorDll.h, defined here, log
// every call with its arguments and answer from data the test sets up. Single-threaded, like the
// window that calls it.

#include <zelkor/ZelkorDll.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// One library call: the function's name and its arguments in order. Values are kept as numbers,
// pointers only as whether they were non-null (1) or null (0). `at` is when the call came in.
struct Call {
    std::string name;
    std::vector<std::uint32_t> args;
    std::chrono::steady_clock::time_point at{};
};

// Milliseconds from one call's arrival to another's.
double MsBetween(const Call& earlier, const Call& later);

// What the fake answers with. The Set functions write into it on success and ClearTransactions
// empties the queue, so a write followed by a read returns what was written, as a reader would.
struct ReaderData {
    VersionBuffer version{};
    SerialRecord serial{};
    // GetRfChannelsStat's four words: channel 1 activity, channel 2 activity, two more.
    std::uint16_t channelWords[4] = {1, 1, 0, 0};
    // Per channel, index 0 for channel 1.
    std::uint16_t memTime[2] = {30, 30};
    std::uint16_t dumping[2] = {0, 0};
    // Handed out one per successful AskTransaction; an empty queue gives an all-zero record
    // (event code 0: nothing to list).
    std::deque<TransactionRecord> transactions;
    // What a failed AskTransaction leaves in the record: a transaction that would be listed if
    // anyone read it, as a real library may leave whatever it had half received.
    TransactionRecord failedTransaction = HalfReceived();
    static TransactionRecord HalfReceived();
};

// Back to the start: empty log, no results set, default data, no hook, library not started.
void Reset();

// Every call since the last Reset or ClearCalls, in order.
const std::vector<Call>& Calls();
// The names of the calls, in order.
std::vector<std::string> CallNames();
// How many calls of that function the log holds.
int CountOf(const std::string& name);
void ClearCalls();

// The result a function returns from now on. Without one, every function returns 0, except
// DllStarted, which returns 1 between a DllStart and the next DllStop and 0 otherwise.
void SetResult(const std::string& name, std::uint32_t result);
// A result for the next call of that function only; queued results are used before the default.
void QueueResult(const std::string& name, std::uint32_t result);

// The data the records and words are filled with; change it freely between calls.
ReaderData& Data();
void QueueTransaction(const TransactionRecord& record);

// Runs inside every call, after it is logged and before its result is chosen and its outputs
// filled, so a test can click or close something while a call runs. Empty to remove.
using Hook = std::function<void(const Call& call)>;
void SetHook(Hook hook);

// Text of the log, one call a line ("GetTagMemTime(1, 2, 1)"), for failure messages.
std::string LogText();

} // namespace fake
