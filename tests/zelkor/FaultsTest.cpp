// A network that loses, damages, repeats and delays datagrams on purpose: each call still ends
// within its budget with the code of what happened, and every transaction arrives exactly once.
#include "LibraryFixture.h"
#include "emulator/EventGenerator.h"
#include "tests/support/ReaderFacts.h"
#include "tests/support/ScriptedPeer.h"
#include "zelkor/client/ReaderLink.h"

#include <chrono>
#include <string>
#include <vector>

namespace zelkor::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct FaultCase {
    const char* name;
    double drop;
    double corrupt;
    double duplicate;
    int delayMs;
    int tries;
    int tryMs;
    std::uint32_t code;
    std::uint64_t damagedSeen; // answers dropped for their checksum
};

// Where an answer is to be taken, its try is long, so that a busy machine cannot make it miss;
// where none may be, short, since a late answer only comes later still. A damaged answer ends its
// try at once, so three damaged answers fit in a budget whatever its length.
const FaultCase kFaults[] = {
    {"every_datagram_lost", 1.0, 0, 0, 0, 3, 60, 4, 0},
    {"every_answer_damaged", 0, 1.0, 0, 0, 3, 1000, 3, 3},
    {"every_answer_twice", 0, 0, 1.0, 0, 3, 1000, 0, 0},
    {"delay_within_the_first_try", 0, 0, 0, 20, 3, 1000, 0, 0},
    // The answer to the first try comes during a later one and is taken there.
    {"delay_past_the_first_try", 0, 0, 0, 200, 8, 100, 0, 0},
    {"delay_past_the_budget", 0, 0, 0, 400, 3, 100, 4, 0},
    {"delay_past_the_only_try", 0, 0, 0, 150, 1, 100, 4, 0},
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, GivesItsCodeWithinTheBudget) {
    const FaultCase& c = GetParam();
    EmulatorOptions options = QuietOptions(Loopback(204));
    options.faults.drop = c.drop;
    options.faults.corrupt = c.corrupt;
    options.faults.duplicate = c.duplicate;
    options.faults.delay = milliseconds(c.delayMs);
    RunningEmulator emulator(options);
    const CallBudget budget{c.tries, milliseconds(c.tryMs)};
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, emulator.endpoint(), budget), 0u);

    Bytes answer;
    const Clock::time_point begin = Clock::now();
    EXPECT_EQ(link.exchange(Command::GetDumping, EncodeChannel(1), answer), c.code);
    const auto took = Clock::now() - begin;
    // Generous: the budget is the feature's own bound; the slack only absorbs a busy machine.
    EXPECT_LE(took, budget.total() + milliseconds(400));
    EXPECT_EQ(link.counters().droppedChecksum, c.damagedSeen);
    EXPECT_LE(link.counters().sent, static_cast<std::uint64_t>(c.tries));
    if (c.delayMs > c.tryMs && c.tries > 1) {
        EXPECT_GE(link.counters().sent, 2u) << "the first try was waited out";
    }
    if (c.code == 0) {
        EXPECT_EQ(link.counters().accepted, 1u);
        std::uint16_t dumping = 0xFFFF;
        ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), dumping));
        EXPECT_EQ(dumping, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Link, Fault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkFaults, SecondCopyOfAnAnswerIsNeverTakenForTheNextOne) {
    EmulatorOptions options = QuietOptions(Loopback(205));
    options.faults.duplicate = 1.0;
    options.channel.memTime = 77;
    RunningEmulator emulator(options);
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, emulator.endpoint(), {3, milliseconds(1000)}), 0u);
    Bytes answer;
    ASSERT_EQ(link.exchange(Command::GetTagMemTime, EncodeChannel(1), answer), 0u);
    // The second copy of that answer is waiting on the library's socket before the next call.
    ASSERT_TRUE(WaitUntil([&] { return QueueOf(link.localEndpoint()).waiting > 0; }))
        << "the second copy never arrived";
    ASSERT_EQ(link.exchange(Command::GetVersionStr, {}, answer), 0u);
    std::string text;
    ASSERT_TRUE(DecodeVersionText(answer.data(), answer.size(), text));
    EXPECT_EQ(text, options.version);
    EXPECT_EQ(link.counters().accepted, 2u);
    // Met while waiting for the next answer, and skipped for its sequence number.
    EXPECT_EQ(link.counters().skippedNotForUs, 1u);
}

// Transactions with lost, damaged and repeated datagrams on the way: every generated one comes
// out of AskTransaction once, in the order the reader recorded it.
struct DeliveryCase {
    const char* name;
    std::uint64_t seed;
    double drop;
    double corrupt;
    double duplicate;
};

class ExactlyOnce : public LibraryTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(ExactlyOnce, EveryTransactionArrivesOnceAndInOrder) {
    constexpr std::size_t kEvents = 150;
    constexpr std::size_t kBatch = 10;
    const DeliveryCase& c = GetParam();
    EmulatorOptions options = QuietOptions(Loopback(207));
    options.capacity = kEvents + 10;
    options.faults.seed = c.seed;
    options.faults.drop = c.drop;
    options.faults.corrupt = c.corrupt;
    options.faults.duplicate = c.duplicate;
    RunEmulator(options, 3, 25);
    // The greeting may be lost as well; a start is tried until it works.
    std::uint32_t started = 1;
    for (int attempt = 0; attempt < 20 && started != 0; ++attempt) {
        started = DllStart(1);
    }
    ASSERT_EQ(started, 0u);

    struct Seen {
        std::uint8_t channel;
        std::uint16_t event;
        std::uint32_t tag;
    };
    std::vector<Seen> expected{{0, fact::ReaderOn, 0}};
    EventGenerator replay(c.seed);
    for (std::size_t i = 0; i < kEvents; ++i) {
        const ReaderEvent e = *replay.next(true, true);
        expected.push_back({e.channel, e.eventCode, e.tag});
    }

    std::vector<Seen> received;
    std::vector<std::uint16_t> numbers;
    std::size_t generated = 0;
    int failures = 0;
    for (int call = 0; call < 4000 && received.size() < expected.size(); ++call) {
        // The reader goes on recording while the library drains it.
        if (call % 3 == 0 && generated < kEvents) {
            emulator().generate(kBatch);
            generated += kBatch;
        }
        TransactionRecord record;
        const std::uint32_t code = AskTransaction(1, &record);
        if (code != 0) {
            EXPECT_TRUE(code == 3 || code == 4) << "code " << code;
            ++failures;
            continue;
        }
        if (record.eventCode != 0) {
            received.push_back({record.channel, record.eventCode, record.tag});
            numbers.push_back(record.number);
        }
    }
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("transaction " + std::to_string(i));
        EXPECT_EQ(received[i].channel, expected[i].channel);
        EXPECT_EQ(received[i].event, expected[i].event);
        EXPECT_EQ(received[i].tag, expected[i].tag);
        EXPECT_EQ(numbers[i], static_cast<std::uint16_t>(numbers[0] + i));
    }
    // Nothing more, and nothing lost in the reader.
    TransactionRecord record;
    std::uint32_t code = 4;
    for (int call = 0; call < 50 && code != 0; ++call) {
        code = AskTransaction(1, &record);
    }
    ASSERT_EQ(code, 0u);
    EXPECT_EQ(Value(record.eventCode), 0);
    const EmulatorSnapshot state = emulator().snapshot();
    EXPECT_EQ(state.lost, 0u);
    EXPECT_EQ(state.held, 0u);
    EXPECT_EQ(state.handedOver, expected.size());
    if (c.drop > 0) {
        EXPECT_GT(failures, 0) << "the faults were meant to break some calls";
        EXPECT_GT(state.repeats, 0u) << "some requests were meant to be repeated";
    }
}

INSTANTIATE_TEST_SUITE_P(Library, ExactlyOnce,
                         ::testing::Values(DeliveryCase{"sound_network", 3, 0, 0, 0},
                                           DeliveryCase{"lossy_seed_11", 11, 0.2, 0.05, 0.1},
                                           DeliveryCase{"lossy_seed_12345", 12345, 0.2, 0.05, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelkor::test
