/*
 * Starts the collector as a child process, directly or under a wrapper program, and judges it by
 * comparing the reader's counters with the rows in the store. The waiting helpers poll the
 * emulator's state until a count moves or 90 seconds pass, and the row check then sets that count
 * against the stored numbers. Signalling goes through /proc, because under a wrapper the pid this
 * class holds is the wrapper's. A collector has to be signalled before it is waited for: once
 * reaped, it has no pid left to signal.
 */
#include "Collectors.h"

#include "StoreContents.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace zelkor::storetest {
namespace {

using namespace std::chrono_literals;

// Must agree with the constructor on what is executed. With a wrapper of {"strace", "-f"}, the
// constructor runs strace and this list begins with "-f", then the collector's path, then the
// collector's own arguments. Without a wrapper the collector's path is the program itself and is
// left out here.
std::vector<std::string> CollectArguments(const ctltest::EmulatorProcess& emulator,
                                          const std::string& target,
                                          const std::vector<std::string>& wrapper) {
    std::vector<std::string> arguments;
    if (!wrapper.empty()) {
        arguments.assign(wrapper.begin() + 1, wrapper.end());
        arguments.push_back(ZELKOR_CTL_PATH);
    }
    arguments = Join(arguments, ctltest::Addresses(emulator));
    return Join(arguments, {"audit", "--follow", "--store", target, "--quiet"});
}

// The children of `pid`'s main thread, as the kernel lists them; none once it has ended.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    // Extraction fails at the end of the list, and at once if the file could not be opened, so
    // both cases end the loop without an error.
    for (pid_t child = 0; list >> child;) {
        children.push_back(child);
    }
    return children;
}

// What /proc/<pid>/stat says of a process: its state and its parent; parent -1 when it is gone.
struct ProcessStat {
    // These defaults stand for a failed read; the parent of -1 is what makes Running reject it.
    char state = '?';
    pid_t parent = -1;
};

// The name field may hold spaces and parentheses: the fields that follow start after its last
// ')'.
ProcessStat StatOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::size_t nameEnd = stat.rfind(')');
    ProcessStat read;
    if (nameEnd == std::string::npos) {
        return read;
    }
    // For "12 (a) b) S 7 ..." the rest begins after the second parenthesis and yields state S and
    // parent 7.
    std::istringstream fields(stat.substr(nameEnd + 1));
    fields >> read.state >> read.parent;
    // A partial read is thrown away whole, so a caller never sees a state without its parent.
    return fields ? read : ProcessStat{};
}

// A collector that ended before it was told to has failed, whatever its status says.
bool Running(const ProcessStat& stat) {
    // A zombie (Z) keeps its /proc entry and its parent until it is reaped, so the parent alone
    // does not show that a process still runs.
    return stat.parent > 0 && stat.state != 'Z' && stat.state != 'X';
}

} // namespace

const std::vector<std::string> kBusyReader{"--rate", "60"};

// The first list is taken by value and extended, so the caller's own list stays as it was.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Collector::Collector(const ctltest::EmulatorProcess& emulator, const std::string& target,
                     const std::vector<std::string>& wrapper)
    : ChildProcess(wrapper.empty() ? std::string(ZELKOR_CTL_PATH) : wrapper.front(),
                   CollectArguments(emulator, target, wrapper),
                   {{"ZELKOR_READER_PORT", std::to_string(emulator.port())},
                    {"ZELKOR_TRY_MS", "1000"},
                    {"ZELKOR_TRIES", "5"}},
                   kPatience, Errors::WithOutput),
      wrapped_(!wrapper.empty()) {}

std::string Collector::awaitLine(const std::string& part) {
    for (;;) {
        const std::string line = readLine();
        // An empty string is taken as the end of the output; without this check the loop would go
        // on asking a finished child for lines.
        if (line.empty()) {
            throw std::runtime_error("the collector ended without a line holding \"" + part + "\"");
        }
        if (line.find(part) != std::string::npos) {
            return line;
        }
    }
}

::testing::AssertionResult Collector::signalCollector(int number) {
    const pid_t wrapper = pid();
    if (wrapper <= 0) {
        return ::testing::AssertionFailure()
               << "the collector was reaped already: nothing to signal";
    }
    if (!wrapped_) {
        // Sending a signal to a zombie succeeds, so without this look first a collector that had
        // already died would pass as signalled.
        if (!Running(StatOf(wrapper))) {
            return ::testing::AssertionFailure()
                   << "the collector " << wrapper << " ended before it was signalled";
        }
        if (!signal(number)) {
            return ::testing::AssertionFailure()
                   << "the collector " << wrapper << " could not be signalled";
        }
        return ::testing::AssertionSuccess();
    }
    const std::vector<pid_t> children = ChildrenOf(wrapper);
    if (children.size() != 1 || children.front() <= 0) {
        return ::testing::AssertionFailure()
               << "the wrapper " << wrapper << " runs " << children.size()
               << " children, not the collector alone: it has ended, nothing signalled";
    }
    const pid_t collector = children.front();
    // Held by a descriptor from here: its pid, were it freed and taken again, is never signalled.
    const int held = static_cast<int>(::syscall(SYS_pidfd_open, collector, 0));
    if (held < 0) {
        return ::testing::AssertionFailure()
               << "the collector " << collector << " is gone: " << std::strerror(errno);
    }
    // Checked once held: a process that was the wrapper's child when opened is the collector.
    // The wrapper is not reaped, so its own pid is not another's.
    const ProcessStat stat = StatOf(collector);
    // Between listing the child and opening it, the child may have ended and its pid may have gone
    // to another process. That process has a different parent, or none can be read (-1), and is
    // refused here.
    if (stat.parent != wrapper) {
        ::close(held);
        return ::testing::AssertionFailure()
               << "process " << collector << " has the parent " << stat.parent
               << ", not the wrapper " << wrapper << ": nothing signalled";
    }
    // A child that ended but was not yet reaped by the wrapper still passes the parent check, so
    // its state is tested too.
    if (!Running(stat)) {
        ::close(held);
        return ::testing::AssertionFailure()
               << "the collector " << collector << " ended before it was signalled";
    }
    const long sent = ::syscall(SYS_pidfd_send_signal, held, number, nullptr, 0);
    // Kept before close, which may overwrite errno.
    const int why = errno;
    ::close(held);
    if (sent != 0) {
        return ::testing::AssertionFailure() << "the collector " << collector
                                             << " could not be signalled: " << std::strerror(why);
    }
    return ::testing::AssertionSuccess();
}

long long HandedOver(const std::map<std::string, std::string>& state) {
    // Throws if the counter is missing or is not a number, so a malformed state is not read as
    // zero.
    return std::stoll(state.at("handed_over"));
}

::testing::AssertionResult HandsOver(ctltest::EmulatorProcess& emulator, long long count) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    long long handedOver = 0;
    // The count is a total since the emulator started, not an increase: callers wanting 20 more
    // add 20 to an earlier reading. It is read before the deadline is tested, so a target reached
    // on the last look still succeeds.
    while ((handedOver = HandedOver(emulator.state())) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << emulator.address() << " handed over " << handedOver << ", not " << count;
        }
        std::this_thread::sleep_for(100ms);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AcknowledgesPast(ctltest::EmulatorProcess& emulator, long long count) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    // No pause of our own: each report takes its own few milliseconds.
    while (HandedOver(emulator.state()) <= count) {
        // The loop's comparison is strict, unlike that of HandsOver: with a count of 12 this
        // returns at 13, where HandsOver would return at 12.
        if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << emulator.address() << " handed over nothing past " << count;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AskedNothingWhileTheStoreIsAway(ctltest::EmulatorProcess& emulator) {
    // The counter is only tested for equality, so it stays text.
    const std::string before = emulator.state().at("requests");
    std::this_thread::sleep_for(1s);
    const std::string after = emulator.state().at("requests");
    if (after != before) {
        return ::testing::AssertionFailure()
               << emulator.address() << " was asked " << before << " times, then " << after
               << ", while the store was away";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EveryAcknowledgedRowStoredOnce(const std::string& target,
                                                          const std::string& reader,
                                                          long long handedOver) {
    const std::vector<long long> stored = StoredNumbers(target, reader);
    const auto acknowledged = static_cast<std::size_t>(handedOver);
    // The size is compared first because the prefix copied next would otherwise run past the end
    // of the stored rows. With 3 handed over, 1 2 3 5 passes, while 1 3 4 fails on its prefix.
    bool whole =
        stored.size() >= acknowledged &&
        std::vector<long long>(stored.begin(), stored.begin() + handedOver) == OneTo(handedOver);
    for (std::size_t i = acknowledged; whole && i < stored.size(); ++i) {
        // Later rows must strictly increase, which rules out duplicates but allows gaps: after 1 2
        // 3, a second 3 fails. With nothing handed over, the first row has no predecessor and need
        // only be above 0.
        whole = stored[i] > (i == 0 ? 0 : stored[i - 1]);
    }
    if (whole) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << reader << " handed over " << handedOver << "; stored:";
    for (const long long number : stored) {
        failure << ' ' << number;
    }
    return failure;
}

void RunCleanly(ctltest::EmulatorProcess& emulator, const std::string& target, long long more) {
    // Read before the collector starts, so that rows it takes right away count towards `more`.
    const long long before = HandedOver(emulator.state());
    Collector collector(emulator, target);
    // A failed expectation does not return, so the collector is still signalled and waited for
    // after a timeout.
    EXPECT_TRUE(HandsOver(emulator, before + more));
    EXPECT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
}

} // namespace zelkor::storetest
