#pragma once

#include "testsupport/CtlProcesses.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// zelkor-ctl audit --follow --store as a service runs it, against zelkor-emu on loopback, and
// what the tests of the store ask of the reader's counters.
namespace zelkor::storetest {

// The documented exit statuses.
constexpr int kUsage = 64;
constexpr int kStoreFailed = 74;

// A reader generating 60 events a second, as a busy gate does.
extern const std::vector<std::string> kBusyReader;

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);

// A collector in the background, quiet: what it writes (its lines on standard error) comes
// through the pipe. The library's time budget is generous: under a loaded machine a greeting
// that comes late must not end a collector the test means to keep running.
class Collector : public test::ChildProcess {
public:
    // `wrapper`: a program that runs the collector, with its arguments (strace), or none.
    Collector(const ctltest::EmulatorProcess& emulator, const std::string& target,
              const std::vector<std::string>& wrapper = {});

    // The collector's next line that holds `part`, the lines before it skipped; throws when
    // none comes within the child's patience.
    std::string awaitLine(const std::string& part);
    // Signals the collector itself: under a wrapper, the wrapper's only child, and only while
    // the wrapper is ours (not reaped) and the process signalled is its child. Otherwise, or
    // when the collector has ended already, a failure that says why, and nothing is signalled.
    ::testing::AssertionResult signalCollector(int number);

private:
    bool wrapped_;
};

long long HandedOver(const std::map<std::string, std::string>& state);

// Waits until the reader has handed over at least `count` transactions in all: the collector
// makes progress. The deadline is long and the wait is not a measure of anything.
::testing::AssertionResult HandsOver(ctltest::EmulatorProcess& emulator, long long count);

// Waits, looking as often as the reader reports, until its count of transactions handed over
// (acknowledged) passes `count`: the moment an ask has just acknowledged a row.
::testing::AssertionResult AcknowledgesPast(ctltest::EmulatorProcess& emulator, long long count);

// The reader is asked nothing for a second, in which a collector whose store is away tries it
// again three times (after 0.1, 0.3 and 0.7 s): silence cannot be awaited, only watched.
::testing::AssertionResult AskedNothingWhileTheStoreIsAway(ctltest::EmulatorProcess& emulator);

// Numbers 1 to `handedOver` each stored once; beyond them only later rows, each once: a
// collector may have committed rows that it had yet to acknowledge when the count was taken.
::testing::AssertionResult EveryAcknowledgedRowStoredOnce(const std::string& target,
                                                          const std::string& reader,
                                                          long long handedOver);

// A collector stopped as an operator stops it, once it has taken `more` transactions: SIGTERM,
// and status 0.
void RunCleanly(ctltest::EmulatorProcess& emulator, const std::string& target, long long more);

} // namespace zelkor::storetest
