#include "Collectors.h"

#include "StoreContents.h"

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace zelkor::storetest {
namespace {

using namespace std::chrono_literals;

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

} // namespace

const std::vector<std::string> kBusyReader{"--rate", "60"};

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
        if (line.empty()) {
            throw std::runtime_error("the collector ended without a line holding \"" + part + "\"");
        }
        if (line.find(part) != std::string::npos) {
            return line;
        }
    }
}

pid_t Collector::collectorPid() const {
    if (!wrapped_) {
        return pid();
    }
    const std::string children =
        "/proc/" + std::to_string(pid()) + "/task/" + std::to_string(pid()) + "/children";
    pid_t child = -1;
    std::ifstream(children) >> child;
    return child;
}

long long HandedOver(const std::map<std::string, std::string>& state) {
    return std::stoll(state.at("handed_over"));
}

::testing::AssertionResult HandsOver(ctltest::EmulatorProcess& emulator, long long count) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    long long handedOver = 0;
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
        if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << emulator.address() << " handed over nothing past " << count;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AskedNothingWhileTheStoreIsAway(ctltest::EmulatorProcess& emulator) {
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
    bool whole =
        stored.size() >= acknowledged &&
        std::vector<long long>(stored.begin(), stored.begin() + handedOver) == OneTo(handedOver);
    for (std::size_t i = acknowledged; whole && i < stored.size(); ++i) {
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
    const long long before = HandedOver(emulator.state());
    Collector collector(emulator, target);
    EXPECT_TRUE(HandsOver(emulator, before + more));
    collector.signal(SIGTERM);
    EXPECT_EQ(collector.wait(), 0);
}

} // namespace zelkor::storetest
