/*
 * Calls the library's functions against the recording fake and checks the results returned, the
 * outputs filled, the log and the hook. The fake's state lives outside the fixture, so it is reset
 * before and after each test. Where a test needs results or data, it sets them before the call
 * that uses them.
 */
#include "FakeZelkor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The window tests lean on these answers; a fault here would make them pass for the wrong reason.

class FakeZelkorTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    // The hook test's hook holds references to locals of the test body, which are gone once the
    // body returns; this reset drops it before another call could run it.
    void TearDown() override { fake::Reset(); }
};

TEST_F(FakeZelkorTest, QueuedResultsComeBeforeTheDefaultAndAreUsedOnce) {
    fake::SetResult("GetDumping", 4);
    fake::QueueResult("GetDumping", 0x10000);
    // A queued 0 is a result like any other, not an empty queue: the four calls give 0x10000, 0,
    // then the default 4 twice.
    fake::QueueResult("GetDumping", 0);
    uint16_t word = 0;
    EXPECT_EQ(GetDumping(1, 1, &word), 0x10000u);
    EXPECT_EQ(GetDumping(1, 1, &word), 0u);
    EXPECT_EQ(GetDumping(1, 1, &word), 4u);
    EXPECT_EQ(GetDumping(1, 1, &word), 4u);
}

TEST_F(FakeZelkorTest, AFailedCallLeavesItsOutputAloneAndAHighBitOnlyResultFillsIt) {
    fake::Data().memTime[1] = 35;
    uint16_t word = 7;
    // The low 16 bits decide: 0x40004 has 4 there and counts as a failure, so the 7 stays; 0x20000
    // has 0 there and counts as success, so channel 2's 35 is written.
    fake::QueueResult("GetTagMemTime", 0x40004);
    EXPECT_EQ(GetTagMemTime(1, 2, &word), 0x40004u);
    EXPECT_EQ(word, 7);
    fake::QueueResult("GetTagMemTime", 0x20000);
    GetTagMemTime(1, 2, &word);
    EXPECT_EQ(word, 35);
}

TEST_F(FakeZelkorTest, DllStartedFollowsStartAndStopUnlessAResultIsSet) {
    EXPECT_EQ(DllStarted(), 0u);
    DllStart(1);
    EXPECT_EQ(DllStarted(), 1u);
    DllStop();
    EXPECT_EQ(DllStarted(), 0u);
    fake::SetResult("DllStarted", 0x10000);
    DllStart(1);
    EXPECT_EQ(DllStarted(), 0x10000u);
}

TEST_F(FakeZelkorTest, LogKeepsNamesArgumentsAndPointersAsFlags) {
    uint16_t a = 0, b = 0;
    GetRfChannelsStat(1, &a, &b, nullptr, &a);
    SetTagMemTime(1, 2, 5110);
    ASSERT_EQ(fake::Calls().size(), 2u);
    EXPECT_EQ(fake::Calls()[0].args, (std::vector<uint32_t>{1, 1, 1, 0, 1}));
    EXPECT_EQ(fake::LogText(), "GetRfChannelsStat(1, 1, 1, 0, 1)\nSetTagMemTime(1, 2, 5110)\n");
    EXPECT_EQ(fake::CountOf("SetTagMemTime"), 1);
}

TEST_F(FakeZelkorTest, TransactionsAreHandedOutInOrderThenZeroRecords) {
    TransactionRecord first{};
    first.eventCode = 0x3003;
    first.tag = 42;
    fake::QueueTransaction(first);
    TransactionRecord record{};
    record.tag = 99;
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(+record.eventCode, 0x3003); // packed: compared by value
    EXPECT_EQ(+record.tag, 42u);
    // The queue is empty now. The zeros must overwrite the 42 from the call before, or the same
    // transaction would seem to come again.
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(+record.eventCode, 0);
    EXPECT_EQ(+record.tag, 0u);
}

TEST_F(FakeZelkorTest, AFailedPollFillsTheRecordAndKeepsTheQueue) {
    TransactionRecord queued{};
    queued.eventCode = 0x3001;
    queued.tag = 7;
    fake::QueueTransaction(queued);
    fake::QueueResult("AskTransaction", 4);
    TransactionRecord record{};
    ASSERT_EQ(AskTransaction(1, &record), 4u);
    // Something that would be listed, were the result not looked at.
    EXPECT_NE(+record.eventCode, 0);
    EXPECT_EQ(+record.tag, +fake::Data().failedTransaction.tag);
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(+record.tag, 7u);
}

// The window tests measure pauses between calls with these stamps: a known pause between two
// calls is found again, in milliseconds. A busy machine only lengthens it; the upper bound is
// far above any stall, and far below the same pause counted in microseconds.
TEST_F(FakeZelkorTest, CallsAreTimedInMilliseconds) {
    constexpr double kPauseMs = 30;
    DllStarted();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kPauseMs));
    DllStarted();
    ASSERT_EQ(fake::Calls().size(), 2u);
    const double between = fake::MsBetween(fake::Calls()[0], fake::Calls()[1]);
    EXPECT_GE(between, kPauseMs);
    EXPECT_LT(between, 100 * kPauseMs);
}

TEST_F(FakeZelkorTest, HookRunsInsideTheCallBeforeTheResultIsChosen) {
    std::vector<std::string> seen;
    fake::SetHook([&](const fake::Call& call) {
        seen.push_back(call.name);
        if (call.name == "ClearTransactions") {
            // Queued while the call is running, this result must still serve that same call. Were
            // the result chosen before the hook ran, the call would return 0 and the 6 would wait
            // for the next one.
            fake::QueueResult("ClearTransactions", 6);
        }
    });
    EXPECT_EQ(ClearTransactions(1), 6u);
    EXPECT_EQ(seen, std::vector<std::string>{"ClearTransactions"});
}

TEST_F(FakeZelkorTest, WritesAreReadBack) {
    // Channel 2 is switched off and channel 1 left at its default of 1, so a write to the wrong
    // channel shows in w[0].
    SetChannelActivity(1, 2, 0);
    SetTagMemTime(1, 1, 120);
    SetDumping(1, 2, 9);
    uint16_t w[4] = {};
    GetRfChannelsStat(1, &w[0], &w[1], &w[2], &w[3]);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 0);
    uint16_t value = 0;
    GetTagMemTime(1, 1, &value);
    EXPECT_EQ(value, 120);
    GetDumping(1, 2, &value);
    EXPECT_EQ(value, 9);
}
