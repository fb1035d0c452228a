// Crashes timed to the moment that matters: a collector killed just after an ask acknowledged a
// row, and a database server that quits at once under a running collector. Whatever the reader
// counts as handed over must be stored, exactly once; a store that acknowledges before its
// commit is durable fails here.
#include "Collectors.h"
#include "EachDatabaseTest.h"
#include "StoreContents.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace zelkor::storetest {
namespace {

using ctltest::EmulatorProcess;

// A full reader (a small memory, filled at 200 events a second) whose answers come 300 ms
// late. The collector drains a backlog without pauses, so every ask acknowledges the row the
// one before it took, and then waits 300 ms for its answer: a kill in that wait finds the
// acknowledged row stored, or lost.
const std::vector<std::string> kFullSlowReader{"--rate", "200",     "--capacity",
                                               "40",     "--delay", "300"};

class CrashTest : public EachDatabaseTest {};

TEST_P(CrashTest, SigkillJustAfterAnAcknowledgementLosesNothingAndDoublesNothing) {
    EmulatorProcess emulator("127.0.0.141", kFullSlowReader);
    for (int kill = 0; kill < 10; ++kill) {
        const long long before = HandedOver(emulator.state());
        Collector collector(emulator, target_);
        ASSERT_TRUE(AcknowledgesPast(emulator, before)) << "kill " << kill;
        collector.signal(SIGKILL);
        collector.wait();
        // Every row the reader let go of is in the store by now.
        const long long handedOver = HandedOver(emulator.state());
        ASSERT_TRUE(EveryAcknowledgedRowStoredOnce(target_, emulator.address(), handedOver))
            << "kill " << kill;
    }
    RunCleanly(emulator, target_, 3);
    const long long handedOver = HandedOver(emulator.stop());
    EXPECT_EQ(StoredNumbers(target_, emulator.address()), OneTo(handedOver));
}

INSTANTIATE_TEST_SUITE_P(Databases, CrashTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "postgres" : "sqlite"; });

TEST(ServerCrashTest, APostgresServerThatQuitsAtOnceUnderACollectorLosesNothing) {
    // The log writer made lazy (its longest pause, 10 s): a commit that did not flush the log
    // itself is then still in the server's memory when it quits, and lost. Only a commit that
    // waits for its flush, as the store's must, survives.
    PostgresServer server({"wal_writer_delay=10000"});
    EmulatorProcess emulator("127.0.0.139", kBusyReader);
    Collector collector(emulator, server.uri());
    for (int crash = 0; crash < 3; ++crash) {
        ASSERT_TRUE(HandsOver(emulator, HandedOver(emulator.state()) + 20)) << "crash " << crash;
        server.crash();
        const long long handedOver = HandedOver(emulator.state());
        // Seen by the collector, which then asks nothing until the server is back.
        collector.awaitLine("trying again");
        server.start();
        EXPECT_TRUE(EveryAcknowledgedRowStoredOnce(server.uri(), emulator.address(), handedOver))
            << "crash " << crash;
    }
    ASSERT_TRUE(HandsOver(emulator, HandedOver(emulator.state()) + 30));
    EXPECT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
    const long long handedOver = HandedOver(emulator.stop());
    EXPECT_EQ(StoredNumbers(server.uri(), emulator.address()), OneTo(handedOver));
}

} // namespace
} // namespace zelkor::storetest
