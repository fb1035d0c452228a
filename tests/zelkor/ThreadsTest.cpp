// The rule for threads that ZelkorReader.h states: calls from two threads at once are served one
// at a time, and each gets the answer to its own request.
#include "LibraryFixture.h"
#include <zelkor/ZelkorReader.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace zelkor::test {
namespace {

struct Tally {
    int failed = 0;
    int wrong = 0;
};

// `calls` calls of `read`, each of whose answers must be `expected`.
template <typename Read>
Tally ReadRepeatedly(const std::atomic<bool>& go, int calls, std::uint16_t expected, Read read) {
    while (!go.load()) {
        std::this_thread::yield();
    }
    Tally tally;
    for (int i = 0; i < calls; ++i) {
        std::uint16_t word = 0xDEAD;
        if (ZelkorResultCode(read(&word)) != ZELKOR_OK) {
            ++tally.failed;
        } else if (word != expected) {
            ++tally.wrong;
        }
    }
    return tally;
}

TEST_F(LibraryTest, CallsFromTwoThreadsAtOnceEachGetTheirOwnAnswer) {
    Start(QuietOptions());
    ASSERT_EQ(SetDumping(ZELKOR_ONE, 1, 7), 0u);
    ASSERT_EQ(SetTagMemTime(ZELKOR_ONE, 2, 420), 0u);
    const std::uint64_t answersBefore = emulator().snapshot().answers;

    constexpr int kCalls = 400;
    std::atomic<bool> go{false};
    Tally dumping;
    Tally memTime;
    std::thread first([&] {
        dumping = ReadRepeatedly(
            go, kCalls, 7, [](std::uint16_t* word) { return GetDumping(ZELKOR_ONE, 1, word); });
    });
    std::thread second([&] {
        memTime = ReadRepeatedly(go, kCalls, 420, [](std::uint16_t* word) {
            return GetTagMemTime(ZELKOR_ONE, 2, word);
        });
    });
    go = true;
    first.join();
    second.join();

    EXPECT_EQ(dumping.failed, 0);
    EXPECT_EQ(dumping.wrong, 0);
    EXPECT_EQ(memTime.failed, 0);
    EXPECT_EQ(memTime.wrong, 0);
    // One request and one answer a call: none sent again for want of its answer.
    EXPECT_EQ(emulator().snapshot().answers - answersBefore, 2u * kCalls);
}

} // namespace
} // namespace zelkor::test
