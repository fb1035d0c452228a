// Four local sockets flood the library's port as fast as they can while it makes its calls.
// The library's socket is connected to the reader, so the kernel drops the strangers' datagrams
// before they take room in its receive queue, and the reader's answers still get through.
#include "HardeningSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelkor::hardening {
namespace {

using namespace std::chrono_literals;

TEST(StrangerFlood, AtLeast99InAHundredCallsSucceedUnderFourFlooders) {
    EmulatorOptions options = QuietOptions(kReaderAddress);
    options.channel.dumping = 40;
    RunningEmulator reader(options);
    const CallBudget budget{3, 300ms};
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& client = *started.session;

    constexpr int kCalls = 1000;
    int succeeded = 0;
    int wrongValue = 0;
    std::uint64_t flooded = 0;
    std::uint64_t tried = 0;
    {
        // Answers to the very call the library makes, from four sockets of their own.
        Frame answer;
        answer.kind = FrameKind::Answer;
        answer.command = static_cast<std::uint8_t>(Command::GetDumping);
        answer.payload = EncodeWord(0xF1);
        Flood flood(client.localEndpoint(), 4, answer, false);
        for (int call = 0; call < kCalls; ++call) {
            std::uint16_t dumping = 0;
            if (client.getChannelWord(Command::GetDumping, 1, 1, &dumping) == 0) {
                ++succeeded;
                wrongValue += dumping != 40 ? 1 : 0;
            }
        }
        flooded = flood.sent();
        tried = flood.tried();
    }
    std::printf("stranger flood: %d of %d calls succeeded under %llu flood datagrams (%llu sends "
                "tried; the others met the refusals the kernel sent back); the library saw %llu "
                "of them\n",
                succeeded, kCalls, static_cast<unsigned long long>(flooded),
                static_cast<unsigned long long>(tried),
                static_cast<unsigned long long>(client.counters().droppedSender));
    EXPECT_GE(succeeded, kCalls * 99 / 100);
    EXPECT_EQ(wrongValue, 0);
    // None reached the library: they took no room in its queue and none of its time.
    EXPECT_EQ(client.counters().droppedSender, 0u);
    EXPECT_GT(flooded, static_cast<std::uint64_t>(kCalls)) << "the flood was no flood";
}

} // namespace
} // namespace zelkor::hardening
