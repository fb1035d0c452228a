// What keeping the audit costs, each figure beside a baseline of the same run:
//  1. zelkor-ctl audit draining a reader that holds 1,000 transactions (a process of its own,
//     from its start to its end) with --store into a SQLite file and into PostgreSQL, every
//     row a durable commit, beside the same audit printing to /dev/null; rounds take turns.
//  2. One durable commit through the store (a row into SQLite, a row into PostgreSQL) beside
//     one write and fdatasync of 100 bytes into a file of the same folder.
// The PostgreSQL server is a throwaway one on a Unix socket, as the tests start it.
//   bench_store [rounds]
#include "bench/support/ReaderBacklog.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempFolder.h"

#include "ctl/store/TransactionStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zelkor::bench::Args;
using zelkor::bench::Clock;
using zelkor::bench::Fill;
using zelkor::bench::Join;
using zelkor::bench::Seconds;
using zelkor::bench::SetChannels;
using zelkor::ctltest::Addresses;
using zelkor::ctltest::CtlResult;
using zelkor::ctltest::EmulatorProcess;
using zelkor::ctltest::RunCtl;
using zelkor::storetest::PostgresServer;
using zelkor::storetest::TempFolder;

constexpr int kHeld = 1000;
constexpr int kCommits = 400;

// `audit` with `more`, its rows printed to /dev/null, until the reader holds none: rows a
// second, counted by the reader.
double Drain(EmulatorProcess& reader, const Args& more) {
    const long long before = std::stoll(reader.state().at("handed_over"));
    const std::string program = ZELKOR_CTL_PATH;
    std::vector<std::string> arguments = Join(Join(Addresses(reader), {"audit"}), more);
    std::vector<char*> argv = zelkor::test::ArgumentVector(program, arguments);
    const std::string port = std::to_string(reader.port());
    const Clock::time_point begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("ZELKOR_READER_PORT", port.c_str(), 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const int status = zelkor::test::WaitForExit(pid);
    const double seconds = Seconds(begin);
    const long long rows = std::stoll(reader.state().at("handed_over")) - before;
    if (status != 0 || rows < kHeld - 1) {
        throw std::runtime_error("audit ended with " + std::to_string(status) + " after " +
                                 std::to_string(rows) + " rows");
    }
    return static_cast<double>(rows) / seconds;
}

StoredTransaction Row(int number) {
    StoredTransaction row;
    row.reader = "127.0.0.240";
    row.number = static_cast<std::uint16_t>(number);
    row.channel = 1;
    row.event = 0x3001;
    row.text = "New tag found";
    row.tag = 0x2A;
    row.when = {2026, 12, 16, 9, 5, 3};
    row.time = "2026-12-16T09:05:03";
    return row;
}

// Milliseconds a durable commit of one row takes, over kCommits rows.
double CommitCost(const StoreTarget& target) {
    std::string error;
    auto store = OpenTransactionStore(target, error);
    if (!store) {
        throw std::runtime_error(error);
    }
    const Clock::time_point begin = Clock::now();
    for (int i = 1; i <= kCommits; ++i) {
        if (store->store(Row(i), error) != TransactionStore::Result::Stored) {
            throw std::runtime_error("commit failed: " + error);
        }
    }
    return Seconds(begin) * 1000.0 / kCommits;
}

double SyncCost(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const char line[100] = {};
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < kCommits; ++i) {
        if (::write(fd, line, sizeof line) != static_cast<ssize_t>(sizeof line) ||
            ::fdatasync(fd) != 0) {
            throw std::runtime_error("write or fdatasync failed");
        }
    }
    const double cost = Seconds(begin) * 1000.0 / kCommits;
    ::close(fd);
    return cost;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    try {
        TempFolder folder;
        PostgresServer server;
        const std::string sqlite = folder.file("audit.db");
        const std::vector<Args> ways{
            {}, {"--store", sqlite, "--quiet"}, {"--store", server.uri(), "--quiet"}};
        std::vector<std::unique_ptr<EmulatorProcess>> readers;
        for (int i = 0; i < 3; ++i) {
            readers.push_back(std::make_unique<EmulatorProcess>(
                "127.0.0." + std::to_string(241 + i),
                Args{"--rate", "1000", "--capacity", std::to_string(kHeld)}));
            SetChannels(*readers.back(), "0");
        }
        std::vector<std::vector<double>> rates(3);
        for (int round = 0; round < rounds; ++round) {
            for (auto& reader : readers) {
                Fill(*reader, kHeld);
            }
            for (int k = 0; k < 3; ++k) {
                const int way = (round + k) % 3; // each way goes first in turn
                rates[way].push_back(Drain(*readers[way], ways[way]));
            }
        }
        const double printing = Median(rates[0]);
        std::printf("rows a second, draining %d transactions (median of %d rounds):\n", kHeld,
                    rounds);
        std::printf("  audit printing to /dev/null   %8.0f\n", printing);
        std::printf("  audit --store SQLite file     %8.0f  (%.2f of printing)\n", Median(rates[1]),
                    Median(rates[1]) / printing);
        std::printf("  audit --store PostgreSQL      %8.0f  (%.2f of printing)\n", Median(rates[2]),
                    Median(rates[2]) / printing);

        const double sync = SyncCost(folder.file("sync"));
        const double sqliteCommit =
            CommitCost(StoreTarget{StoreTarget::Kind::SqliteFile, folder.file("commits.db")});
        const double pgCommit = CommitCost(StoreTarget{StoreTarget::Kind::Postgres, server.uri()});
        std::printf("one durable commit, milliseconds (mean of %d):\n", kCommits);
        std::printf("  write + fdatasync of 100 bytes  %6.3f\n", sync);
        std::printf("  a row into SQLite               %6.3f  (%.1f syncs)\n", sqliteCommit,
                    sqliteCommit / sync);
        std::printf("  a row into PostgreSQL           %6.3f  (%.1f syncs)\n", pgCommit,
                    pgCommit / sync);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_store: %s\n", failure.what());
        return 1;
    }
    return 0;
}
