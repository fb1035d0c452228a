// The socket's wait for a datagram: in the receive call itself while its armed time-out ends
// before the deadline, on a precise timer for the rest. Neither way ends the wait before the
// deadline, and an armed time-out longer than the time left does not hold it past the deadline.
#include "tests/support/RunningEmulator.h"
#include "tests/support/ScriptedPeer.h"
#include "zelkor/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace zelkor::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct WaitCase {
    const char* name;
    milliseconds armed; // 0: not armed
    milliseconds deadline;
    std::optional<milliseconds> sendAfter; // when a datagram comes, if one does
};

// Each the length of a try or more, so that the bounds below tell the paths apart on a busy
// machine: a wait ended on the armed time-out instead of the deadline ends at least 150 ms
// early, and one held by it at least 1.5 s late.
const WaitCase kWaits[] = {
    {"not_armed", milliseconds(0), milliseconds(200), std::nullopt},
    {"armed_wait_runs_out_first", milliseconds(20), milliseconds(200), std::nullopt},
    {"armed_wait_longer_than_the_time_left", milliseconds(2000), milliseconds(200), std::nullopt},
    {"datagram_within_the_armed_wait", milliseconds(1000), milliseconds(3000), milliseconds(50)},
    {"datagram_after_the_armed_wait", milliseconds(20), milliseconds(3000), milliseconds(300)},
};

// Generous: only a guard against a wait held far beyond its deadline, on a busy machine.
constexpr milliseconds kAllowance{400};

class SocketWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SocketWait, EndsNotBeforeTheDeadlineUnlessADatagramComes) {
    const WaitCase& c = GetParam();
    UdpSocket socket;
    ASSERT_EQ(socket.open({kLoopbackServer, 0}), 0);
    if (c.armed.count() > 0) {
        ASSERT_EQ(socket.armWaits(c.armed), 0);
    }
    ScriptedPeer peer(Loopback(217));
    const Clock::time_point begin = Clock::now();
    std::thread sender([&] {
        if (c.sendAfter) {
            std::this_thread::sleep_until(begin + *c.sendAfter);
            peer.send(socket.localEndpoint(), {1, 2, 3});
        }
    });
    Datagram datagram;
    const bool received = socket.receive(begin + c.deadline, datagram);
    const auto took = Clock::now() - begin;
    sender.join();

    EXPECT_EQ(received, c.sendAfter.has_value());
    if (received) {
        EXPECT_EQ(datagram.bytes.size(), 3u);
        EXPECT_EQ(datagram.from, peer.endpoint());
        EXPECT_GE(took, *c.sendAfter);
        EXPECT_LT(took, c.deadline) << "the datagram was not taken when it came";
    } else {
        EXPECT_GE(took, c.deadline) << "the wait ended early";
        EXPECT_LE(took, c.deadline + kAllowance) << "the wait was held past its deadline";
    }
}

INSTANTIATE_TEST_SUITE_P(Net, SocketWait, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelkor::test
