// zelkor-ctl against emulated readers on loopback, each figure beside a baseline of the same run:
//  1. `audit` draining a reader that holds 1,000 transactions (a process of its own, from its
//     start to its end) beside 1,000 bare AskTransaction calls of this process draining a
//     second reader filled alike; rounds take turns so that load on the machine hits both.
//  2. 20 readers on 127.0.0.101 to .120 commissioned (info, set-clock, configure) by 20
//     processes in parallel, beside one reader commissioned 20 times in a row.
// Prints the medians and their ratios, and zelkor-ctl's start-up alone for scale.
//   bench_ctl [rounds]
#include "bench/support/ReaderBacklog.h"
#include <zelkor/ZelkorDll.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zelkor::bench::Args;
using zelkor::bench::Clock;
using zelkor::bench::Fill;
using zelkor::bench::Join;
using zelkor::bench::MustRun;
using zelkor::bench::Seconds;
using zelkor::bench::SetChannels;
using zelkor::ctltest::Addresses;
using zelkor::ctltest::CtlResult;
using zelkor::ctltest::EmulatorProcess;
using zelkor::ctltest::Lines;
using zelkor::ctltest::RunCtl;

constexpr int kHeld = 1000;
constexpr int kReaders = 20;

std::unique_ptr<EmulatorProcess> FullReader(const std::string& address) {
    auto reader = std::make_unique<EmulatorProcess>(
        address, Args{"--rate", "1000", "--capacity", std::to_string(kHeld)});
    SetChannels(*reader, "0");
    return reader;
}

double CtlDrain(EmulatorProcess& reader) {
    const Clock::time_point begin = Clock::now();
    const CtlResult result = RunCtl(Join(Addresses(reader), {"audit"}), reader.port());
    const double seconds = Seconds(begin);
    if (result.status != 0 || Lines(result.out).size() != static_cast<std::size_t>(kHeld)) {
        throw std::runtime_error("audit listed " + std::to_string(Lines(result.out).size()) +
                                 " transactions: " + result.err);
    }
    return seconds;
}

// A run of zelkor-ctl that ends at its command line (a usage error): its start-up alone.
double CtlStartUp(const EmulatorProcess& reader) {
    const Clock::time_point begin = Clock::now();
    RunCtl(Join(Addresses(reader), {"audit", "--count", "0"}), reader.port());
    return Seconds(begin);
}

double BareDrain(EmulatorProcess& reader) {
    ::setenv("ZELKOR_READER_PORT", std::to_string(reader.port()).c_str(), 1);
    const Clock::time_point begin = Clock::now();
    in_addr address{};
    ::inet_pton(AF_INET, reader.address().c_str(), &address);
    SetReaderIp(ntohl(address.s_addr));
    SetServerIp(0x7F000048u);
    if (DllStart(1) != 0) {
        throw std::runtime_error("DllStart failed");
    }
    // Asks until the reader holds none, as `audit` does.
    int taken = 0;
    for (;;) {
        TransactionRecord record{};
        if (AskTransaction(1, &record) != 0) {
            throw std::runtime_error("AskTransaction failed");
        }
        if (record.eventCode == 0) {
            break;
        }
        ++taken;
    }
    DllStop();
    const double seconds = Seconds(begin);
    // The last transaction of the round before may still be held, unacknowledged, and is then
    // acknowledged at the first ask without being handed over again.
    if (taken != kHeld && taken != kHeld - 1) {
        throw std::runtime_error("bare calls took " + std::to_string(taken));
    }
    return seconds;
}

void Commission(const EmulatorProcess& reader) {
    MustRun(reader, {"info"});
    MustRun(reader, {"set-clock"});
    MustRun(reader, {"configure", "--channel", "1", "--memtime", "50", "--dumping", "3"});
}

double CommissionInParallel(const std::vector<std::unique_ptr<EmulatorProcess>>& readers) {
    const Clock::time_point begin = Clock::now();
    std::vector<pid_t> children;
    for (const auto& reader : readers) {
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                Commission(*reader);
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s\n", failure.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    bool allWell = true;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        allWell = allWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double seconds = Seconds(begin);
    if (!allWell) {
        throw std::runtime_error("a commissioning failed");
    }
    return seconds;
}

double CommissionInARow(const EmulatorProcess& reader) {
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < kReaders; ++i) {
        Commission(reader);
    }
    return Seconds(begin);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        auto forCtl = FullReader("127.0.0.232");
        auto forCalls = FullReader("127.0.0.233");
        std::vector<double> ctl;
        std::vector<double> bare;
        std::vector<double> startUp;
        for (int round = 0; round < rounds; ++round) {
            Fill(*forCtl, kHeld);
            Fill(*forCalls, kHeld);
            if (round % 2 == 0) {
                ctl.push_back(CtlDrain(*forCtl));
                bare.push_back(BareDrain(*forCalls));
            } else {
                bare.push_back(BareDrain(*forCalls));
                ctl.push_back(CtlDrain(*forCtl));
            }
            startUp.push_back(CtlStartUp(*forCtl));
        }
        forCtl.reset();
        forCalls.reset();
        std::printf("audit draining %d transactions: zelkor-ctl %.1f ms, %d bare calls %.1f ms, "
                    "ratio %.2f (median of %d rounds)\n",
                    kHeld, 1000 * Median(ctl), kHeld, 1000 * Median(bare),
                    Median(ctl) / Median(bare), rounds);
        std::printf("of which zelkor-ctl's start-up alone (a run that ends at its command line) "
                    "%.1f ms\n",
                    1000 * Median(startUp));

        std::vector<std::unique_ptr<EmulatorProcess>> readers;
        for (int i = 0; i < kReaders; ++i) {
            readers.push_back(std::make_unique<EmulatorProcess>(
                "127.0.0." + std::to_string(101 + i), Args{"--rate", "0"}));
        }
        std::vector<double> parallel;
        std::vector<double> inARow;
        for (int round = 0; round < rounds; ++round) {
            parallel.push_back(CommissionInParallel(readers));
            inARow.push_back(CommissionInARow(*readers.front()));
        }
        std::printf("commissioning %d readers: in parallel %.1f ms, one reader %d times in a row "
                    "%.1f ms, ratio %.2f (median of %d rounds)\n",
                    kReaders, 1000 * Median(parallel), kReaders, 1000 * Median(inARow),
                    Median(parallel) / Median(inARow), rounds);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_ctl: %s\n", failure.what());
        return 1;
    }
    return 0;
}
