// zelkor-ctl audit --store as a shell runs it, against zelkor-emu processes on loopback, into
// SQLite files and a throwaway PostgreSQL server: every transaction the reader handed over is
// stored exactly once, through SIGKILL, a restarted server and eight collectors on one file.
// Crashes timed to the acknowledgement, and broken disks, have files of their own.
#include "Collectors.h"
#include "EachDatabaseTest.h"
#include "StoreContents.h"
#include "ctl/store/LibPq.h"
#include "ctl/store/LibSqlite.h"
#include "testsupport/CtlProcesses.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <random>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace zelkor::storetest {
namespace {

using namespace std::chrono_literals;
using ctltest::CtlResult;
using ctltest::EmulatorProcess;
using ctltest::RunCtl;

class CollectorTest : public EachDatabaseTest {};

TEST_P(CollectorTest, SigkillAtRandomMomentsLosesNothingAndDoublesNothing) {
    EmulatorProcess emulator("127.0.0.142", kBusyReader);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // From before the store is open to deep in a backlog drained without pauses.
    std::uniform_int_distribution<int> lifetime(20, 900);
    for (int kill = 0; kill < 12; ++kill) {
        Collector collector(emulator, target_);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetime(random)));
        collector.signal(SIGKILL);
        collector.wait();
    }
    RunCleanly(emulator, target_, 30);
    const long long handedOver = HandedOver(emulator.stop());
    EXPECT_EQ(StoredNumbers(target_, emulator.address()), OneTo(handedOver)) << "seed " << seed;
}

TEST_P(CollectorTest, RowsArePrintedAsWithoutAStoreUnlessQuiet) {
    EmulatorProcess emulator("127.0.0.143", {"--rate", "0"});
    const CtlResult printed =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", target_}), emulator.port());
    EXPECT_EQ(printed.status, 0) << printed.err;
    ASSERT_EQ(ctltest::Lines(printed.out).size(), 1u) << printed.out;
    EXPECT_NE(printed.out.find("Reader ON"), std::string::npos) << printed.out;
    EXPECT_EQ(Query(target_, "SELECT number, text FROM transactions"),
              (Rows{{Cell("1"), Cell("Reader ON")}}));

    // The reader now holds "Stack cleared", number 2.
    ASSERT_EQ(RunCtl(Join(ctltest::Addresses(emulator), {"clear"}), emulator.port()).status, 0);
    const CtlResult quiet =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", target_, "--quiet"}),
               emulator.port());
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(StoredNumbers(target_, emulator.address()), OneTo(2));
}

TEST_P(CollectorTest, ATargetThatCannotBeOpenedAsksNothingOfTheReader) {
    EmulatorProcess emulator("127.0.0.144", {"--rate", "0"});
    const std::string unreachable =
        GetParam() ? server_->missingServerUri() : folder_.file("missing/audit.db");
    const CtlResult result = RunCtl(
        Join(ctltest::Addresses(emulator), {"audit", "--store", unreachable}), emulator.port());
    EXPECT_EQ(result.status, kStoreFailed);
    ASSERT_EQ(ctltest::Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("zelkor-ctl: store: ", 0), 0u) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

INSTANTIATE_TEST_SUITE_P(Databases, CollectorTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "postgres" : "sqlite"; });

struct MalformedCase {
    const char* name;
    const char* target;
};

class MalformedTargetTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTargetTest, IsAUsageErrorAndNothingIsSent) {
    EmulatorProcess emulator("127.0.0.145", {"--rate", "0"});
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", GetParam().target}),
               emulator.port());
    EXPECT_EQ(result.status, kUsage);
    ASSERT_EQ(ctltest::Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find("--store"), std::string::npos) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MalformedTargetTest,
    ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"other_scheme", "mysql://db/audit"},
                      MalformedCase{"bad_uri", "postgresql://[::1/audit"},
                      MalformedCase{"bad_parameter", "postgresql:///audit?nosuch=1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollectorFileTest, QuietWithoutAStoreIsAUsageError) {
    // Rows neither printed nor stored would be taken from the reader and kept nowhere.
    EmulatorProcess emulator("127.0.0.145", {"--rate", "0"});
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--quiet"}), emulator.port());
    EXPECT_EQ(result.status, kUsage);
    EXPECT_NE(result.err.find("--store"), std::string::npos) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

TEST(CollectorFileTest, AReadOnlyPlaceEndsWithTheStoreCode) {
    EmulatorProcess emulator("127.0.0.146", {"--rate", "0"});
    // /proc takes no new files, whoever asks (root included).
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", "/proc/zelkor-audit.db"}),
               emulator.port());
    EXPECT_EQ(result.status, kStoreFailed) << result.err;
    EXPECT_NE(result.err.find("/proc/zelkor-audit.db"), std::string::npos) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

// A database's client library is loaded only when a store of its kind is opened. A stand-in
// built under its file name, found first, has none of its functions and marks each load in a
// file: a store of its kind cannot be opened, and every other run leaves no mark, also one that
// loaded it at start-up and kept the failure to itself.
struct ClientLibrary {
    const char* name;
    const char* file;    // as the program asks the run-time linker for it
    const char* standIn; // the stand-in's path, built under that name in a folder of its own
    const char* target;  // a store of its kind; a relative name is a file in the test's folder
};

// What puts `standIn` first where the run-time linker looks, with its loads marked in `marks`.
std::map<std::string, std::string> WithStandIn(const std::string& standIn,
                                               const std::string& marks) {
    return {{"LD_LIBRARY_PATH", std::filesystem::path(standIn).parent_path().string()},
            {"ZELKOR_LOAD_MARKS", marks}};
}

std::string ReadMarks(const std::string& marks) {
    std::ifstream file(marks);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CollectorLibraryTest : public ::testing::TestWithParam<ClientLibrary> {
protected:
    void SetUp() override {
        // Else the stand-in is never what the program loads, and no run could leave a mark.
        ASSERT_EQ(std::filesystem::path(GetParam().standIn).filename(), GetParam().file);
    }
    std::map<std::string, std::string> standIn() const {
        return WithStandIn(GetParam().standIn, marks());
    }
    std::string marks() const { return folder_.file("marks"); }
    std::string target() const {
        const std::string target = GetParam().target;
        return target.find("://") == std::string::npos ? folder_.file(target) : target;
    }
    CtlResult runStore(const std::map<std::string, std::string>& environment) {
        EmulatorProcess emulator("127.0.0.147", {"--rate", "0"});
        const CtlResult result =
            RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", target()}),
                   emulator.port(), environment);
        EXPECT_EQ(emulator.stop().at("requests"), "0");
        // Nothing was made before the library was found.
        EXPECT_NE(::access(folder_.file("audit.db").c_str(), F_OK), 0);
        return result;
    }

    TempFolder folder_;
};

TEST_P(CollectorLibraryTest, WithoutItAStoreOfItsKindCannotBeOpenedAndNothingIsSent) {
    const CtlResult result = runStore(standIn());
    EXPECT_EQ(result.status, kStoreFailed) << result.err;
    ASSERT_EQ(ctltest::Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("zelkor-ctl: store: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().file), std::string::npos) << result.err;
    // The stand-in was what the program loaded, once.
    EXPECT_EQ(ReadMarks(marks()), std::string(GetParam().file) + "\n");
}

TEST_P(CollectorLibraryTest, AFileOfItsNameThatIsNoLibraryIsNamedInTheError) {
    std::ofstream(folder_.file(GetParam().file)) << "not a library\n";
    const CtlResult result = runStore({{"LD_LIBRARY_PATH", folder_.path()}});
    EXPECT_EQ(result.status, kStoreFailed) << result.err;
    ASSERT_EQ(ctltest::Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind(std::string("zelkor-ctl: store: cannot load ") + GetParam().file, 0),
              0u)
        << result.err;
}

TEST_P(CollectorLibraryTest, ARunWithoutAStoreNeverLoadsIt) {
    EmulatorProcess emulator("127.0.0.147", {"--rate", "0"});
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit"}), emulator.port(), standIn());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(emulator.stop().at("requests"), "0");
    EXPECT_EQ(ReadMarks(marks()), "");
}

INSTANTIATE_TEST_SUITE_P(Libraries, CollectorLibraryTest,
                         ::testing::Values(ClientLibrary{"libpq", kLibPqFile, ZELKOR_STAND_IN_LIBPQ,
                                                         "postgresql:///audit"},
                                           ClientLibrary{"sqlite", kLibSqliteFile,
                                                         ZELKOR_STAND_IN_SQLITE, "audit.db"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollectorLibPqTest, ASqliteStoreNeverLoadsLibPq) {
    // The same stand-in for libpq found first: a SQLite store runs, and never loads it.
    ASSERT_EQ(std::filesystem::path(ZELKOR_STAND_IN_LIBPQ).filename(), kLibPqFile);
    TempFolder folder;
    EmulatorProcess emulator("127.0.0.147", {"--rate", "0"});
    const std::string target = folder.file("audit.db");
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", target}), emulator.port(),
               WithStandIn(ZELKOR_STAND_IN_LIBPQ, folder.file("marks")));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(emulator.stop())));
    EXPECT_EQ(ReadMarks(folder.file("marks")), "");
}

TEST(CollectorFileTest, EightCollectorsIntoOneFileKeepEachReaderWhole) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    std::vector<std::unique_ptr<EmulatorProcess>> readers;
    std::vector<std::unique_ptr<Collector>> collectors;
    for (int i = 0; i < 8; ++i) {
        readers.push_back(
            std::make_unique<EmulatorProcess>("127.0.0." + std::to_string(150 + i), kBusyReader));
    }
    for (const auto& reader : readers) {
        collectors.push_back(std::make_unique<Collector>(*reader, target));
    }
    // All eight writing at once, each for a while.
    for (const auto& reader : readers) {
        EXPECT_TRUE(HandsOver(*reader, 60));
    }
    for (const auto& collector : collectors) {
        EXPECT_TRUE(collector->signalCollector(SIGTERM));
    }
    for (const auto& collector : collectors) {
        EXPECT_EQ(collector->wait(), 0);
    }
    for (const auto& reader : readers) {
        const long long handedOver = HandedOver(reader->stop());
        EXPECT_EQ(StoredNumbers(target, reader->address()), OneTo(handedOver)) << reader->address();
    }
}

// A collector that starts while another writer holds a new file past the busy time-out (as
// seven busy collectors can) waits for the lock and makes the table, instead of ending unopened.
TEST(CollectorFileTest, ANewFileHeldPastTheBusyTimeOutIsWaitedFor) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EmulatorProcess emulator("127.0.0.159", kBusyReader);
    Collector collector(emulator, target);
    // Held well past the collector's busy time-out of 2 s.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(HandsOver(emulator, 20));
    EXPECT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(emulator.stop())));
}

TEST(CollectorFileTest, ALockPastTheRetryTimeEndsWith74AndTheRowComesAgain) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    EmulatorProcess emulator("127.0.0.147", {"--rate", "0"});
    const std::vector<std::string> audit =
        Join(ctltest::Addresses(emulator), {"audit", "--store", target});
    ASSERT_EQ(RunCtl(audit, emulator.port()).status, 0); // "Reader ON", number 1
    // The reader now holds one transaction: "Stack cleared", number 2.
    ASSERT_EQ(RunCtl(Join(ctltest::Addresses(emulator), {"clear"}), emulator.port()).status, 0);

    // Another writer holds the file past the busy time-out, and past the retry time.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const CtlResult locked = RunCtl(Join(audit, {"--store-retry", "1"}), emulator.port());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(locked.status, kStoreFailed);
    const std::vector<std::string> lines = ctltest::Lines(locked.err);
    ASSERT_EQ(lines.size(), 2u) << locked.err;
    EXPECT_NE(lines[0].find("database is locked; trying again for up to 1 s"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("gave up after 1 s"), std::string::npos) << lines[1];
    EXPECT_EQ(locked.out, ""); // a row is printed once it is stored

    // The row was not acknowledged: the next run finds it and stores it.
    const CtlResult next = RunCtl(audit, emulator.port());
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("Stack cleared"), std::string::npos) << next.out;
    EXPECT_EQ(HandedOver(emulator.stop()), 2);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(2));
}

TEST(CollectorPostgresTest, AServerStoppedAndStartedUnderARunningCollectorLosesNothing) {
    PostgresServer server;
    EmulatorProcess emulator("127.0.0.148", kBusyReader);
    Collector collector(emulator, server.uri());
    ASSERT_TRUE(HandsOver(emulator, 30));
    server.stop();
    // The outage seen, on one line, and a few tries with the reader asked nothing meanwhile.
    const std::string outage = collector.awaitLine("trying again");
    EXPECT_EQ(outage.rfind("zelkor-ctl: store: ", 0), 0u) << outage;
    EXPECT_NE(outage.find("nothing is acknowledged meanwhile"), std::string::npos) << outage;
    const long long atOutage = HandedOver(emulator.state());
    EXPECT_TRUE(AskedNothingWhileTheStoreIsAway(emulator));
    const long long atRestart = HandedOver(emulator.state());
    EXPECT_EQ(atRestart, atOutage);
    server.start();
    // The backlog of the outage and more, stored after the restart.
    EXPECT_TRUE(HandsOver(emulator, atRestart + 150));
    EXPECT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
    const long long handedOver = HandedOver(emulator.stop());
    EXPECT_EQ(StoredNumbers(server.uri(), emulator.address()), OneTo(handedOver));
}

TEST(CollectorPostgresTest, AStopDuringAnOutageEndsWith0AndLeavesTheRowForTheNextRun) {
    PostgresServer server;
    EmulatorProcess emulator("127.0.0.149", kBusyReader);
    Collector collector(emulator, server.uri());
    ASSERT_TRUE(HandsOver(emulator, 30));
    server.stop();
    // The collector's own word that a row is waiting, not stored, not acknowledged.
    collector.awaitLine("trying again");
    EXPECT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
    server.start();
    RunCleanly(emulator, server.uri(), 30);
    const long long handedOver = HandedOver(emulator.stop());
    EXPECT_EQ(StoredNumbers(server.uri(), emulator.address()), OneTo(handedOver));
}

} // namespace
} // namespace zelkor::storetest
