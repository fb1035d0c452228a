// Four local sockets flood the library's port as fast as they can while it makes its calls.
// The library's socket is connected to the reader, so the kernel drops the strangers' datagrams
// before they take room in its receive queue, and the reader's answers still get through.
#include "HardeningSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace zelkor::hardening {
namespace {

using namespace std::chrono_literals;

// Answer-shaped frames of every sequence number, so that any one let in would have to be
// judged, from four sockets of their own.
class StrangerFlood {
public:
    StrangerFlood(const Endpoint& target, int senders) {
        for (int i = 0; i < senders; ++i) {
            strangers_.push_back(
                std::make_unique<ScriptedPeer>(Loopback(static_cast<std::uint8_t>(90 + i))));
        }
        for (auto& stranger : strangers_) {
            threads_.emplace_back([this, target, peer = stranger.get()] { flood(*peer, target); });
        }
        // Every flooder has sent before the calls begin.
        while (started_.load() < senders) {
            std::this_thread::yield();
        }
    }
    ~StrangerFlood() {
        stop_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    std::uint64_t sent() const { return sent_; }
    std::uint64_t tried() const { return tried_; }

private:
    void flood(ScriptedPeer& stranger, const Endpoint& target) {
        Frame frame;
        frame.kind = FrameKind::Answer;
        frame.command = static_cast<std::uint8_t>(Command::GetDumping);
        frame.payload = EncodeWord(0xF1);
        std::uint16_t sequence = 0;
        bool counted = false;
        while (!stop_) {
            frame.sequence = sequence++;
            ++tried_;
            // A refusal reported back for an earlier datagram fails a send now and then.
            if (stranger.socket().sendTo(target, EncodeFrame(frame))) {
                ++sent_;
                if (!counted) {
                    counted = true;
                    ++started_;
                }
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> started_{0};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> tried_{0};
    std::vector<std::unique_ptr<ScriptedPeer>> strangers_;
    std::vector<std::thread> threads_;
};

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
        StrangerFlood flood(client.localEndpoint(), 4);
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
