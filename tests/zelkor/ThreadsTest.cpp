// The rule for threads that ZelkorReader.h states: calls from two threads at once are served one
// at a time, and each gets the answer to its own request.
#include "LibraryFixture.h"
#include <zelkor/ZelkorReader.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

namespace zelkor::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kTries = 3;
constexpr milliseconds kTry{500};

struct Tally {
    int failed = 0;
    int wrong = 0;
};

// `calls` calls of `read` on channels 1 and 2 in turn, whose answers must be `expected`'s for
// the channel: an answer kept back from an earlier call on the other channel is told by it.
template <typename Read>
Tally ReadRepeatedly(const std::atomic<bool>& go, int calls,
                     const std::array<std::uint16_t, 2>& expected, Read read) {
    while (!go.load()) {
        std::this_thread::yield();
    }
    Tally tally;
    for (int i = 0; i < calls; ++i) {
        const int channel = i % 2;
        std::uint16_t word = 0xDEAD;
        const std::uint32_t code =
            ZelkorResultCode(read(static_cast<std::uint32_t>(channel + 1), &word));
        if (code != ZELKOR_OK) {
            ++tally.failed;
        } else if (word != expected[static_cast<std::size_t>(channel)]) {
            ++tally.wrong;
        }
    }
    return tally;
}

struct ThreadsCase {
    const char* name;
    // Answers sent twice: the second copy waits for the next call, of either thread.
    double duplicate;
    // Answers held back up to a second, some past their try: the call asks again, and the first
    // answer comes during a later call.
    double late;
};

// A failure names its case, not the bytes of it.
void PrintTo(const ThreadsCase& c, std::ostream* out) {
    *out << c.name;
}

const ThreadsCase kCases[] = {
    {"quiet", 0, 0},
    {"answers_twice_and_late", 0.05, 0.01},
};

class TwoThreads : public LibraryTest, public ::testing::WithParamInterface<ThreadsCase> {};

TEST_P(TwoThreads, CallsAtOnceEachGetTheirOwnAnswer) {
    const ThreadsCase& c = GetParam();
    EmulatorOptions options = QuietOptions();
    options.faults.duplicate = c.duplicate;
    options.faults.late = c.late;
    options.faults.lateBy = milliseconds(1000);
    // From before the first call: a repeat of one made before the count starts may still come.
    const Clock::time_point begin = Clock::now();
    Start(options, kTries, static_cast<int>(kTry.count()));
    const std::array<std::uint16_t, 2> dumpings{7, 8};
    const std::array<std::uint16_t, 2> memTimes{420, 421};
    for (std::uint32_t channel : {1u, 2u}) {
        ASSERT_EQ(SetDumping(ZELKOR_ONE, channel, dumpings[channel - 1]), 0u);
        ASSERT_EQ(SetTagMemTime(ZELKOR_ONE, channel, memTimes[channel - 1]), 0u);
    }
    const EmulatorSnapshot before = emulator().snapshot();

    constexpr int kCalls = 400;
    std::atomic<bool> go{false};
    Tally dumping;
    Tally memTime;
    std::thread first([&] {
        dumping =
            ReadRepeatedly(go, kCalls, dumpings, [](std::uint32_t channel, std::uint16_t* word) {
                return GetDumping(ZELKOR_ONE, channel, word);
            });
    });
    std::thread second([&] {
        memTime =
            ReadRepeatedly(go, kCalls, memTimes, [](std::uint32_t channel, std::uint16_t* word) {
                return GetTagMemTime(ZELKOR_ONE, channel, word);
            });
    });
    go = true;
    first.join();
    second.join();
    const Clock::duration took = Clock::now() - begin;
    const EmulatorSnapshot after = emulator().snapshot();

    EXPECT_EQ(dumping.failed, 0);
    EXPECT_EQ(dumping.wrong, 0);
    EXPECT_EQ(memTime.failed, 0);
    EXPECT_EQ(memTime.wrong, 0);
    // One request of its own a call; a try without its answer sends the same bytes again, which
    // the reader takes for a repeat. A stall of a try's length on a busy machine makes one.
    const std::uint64_t repeats = after.repeats - before.repeats;
    EXPECT_EQ(after.requests - before.requests - repeats, 2u * kCalls);
    // A call asks again only once a try has passed without its answer, and calls take turns:
    // each repeat stands for a whole try of the run's time, however busy the machine.
    EXPECT_LE(repeats, static_cast<std::uint64_t>(took / kTry))
        << "requests sent again before a try had passed";
    if (c.late > 0) {
        EXPECT_GT(repeats, 0u) << "no answer came after its try: nothing was asked again";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, TwoThreads, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelkor::test
