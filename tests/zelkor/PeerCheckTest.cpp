// Each end takes only what its peer sends: the library only sound answers from the reader's
// address and port to the request it waits for, the emulator only requests from its server.
#include "LinkEnvironment.h"
#include "tests/support/ScriptedPeer.h"
#include "zelkor/client/ReaderLink.h"
#include "zelkor/net/UdpSocket.h"
#include "zelkor/protocol/Payloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <utility>

namespace zelkor::test {
namespace {

using std::chrono::milliseconds;

// The reader's answer to a request: one word, as GetDumping's answer.
Bytes WordAnswer(const Frame& request, std::uint16_t word) {
    return AnswerBytes(request, EncodeWord(word));
}

constexpr std::uint16_t kGenuine = 0x2222;
constexpr std::uint16_t kIntruder = 0x1111;

// A datagram from the reader's own address and port that arrives before the genuine answer, and
// the counter it must land in. Answers from elsewhere, to an earlier request or to another
// command are the forged answers of the hardening tests.
struct InterferenceCase {
    const char* name;
    Bytes (*make)(const Frame& request);
    std::uint64_t LinkCounters::*counter;
};

const InterferenceCase kInterference[] = {
    {"request_echoed_back", [](const Frame& r) { return EncodeFrame(r); },
     &LinkCounters::skippedNotForUs},
    {"not_a_frame",
     [](const Frame&) {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     &LinkCounters::droppedBadFrame},
    {"answer_cut_short",
     [](const Frame& r) {
         Bytes bytes = WordAnswer(r, kIntruder);
         bytes.pop_back();
         return bytes;
     },
     &LinkCounters::droppedBadFrame},
    {"damaged_answer",
     [](const Frame& r) {
         Bytes bytes = WordAnswer(r, kIntruder);
         bytes[10] ^= 0x04;
         return bytes;
     },
     &LinkCounters::droppedChecksum},
};

// Long enough that a try waited out shows plainly against one ended at once, on any machine.
constexpr milliseconds kLongTry{5000};

class Interference : public ::testing::TestWithParam<InterferenceCase> {};

TEST_P(Interference, IsDroppedAndTheGenuineAnswerTaken) {
    const InterferenceCase& c = GetParam();
    ScriptedPeer reader(Loopback(210));
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader.endpoint(), {2, kLongTry}), 0u);
    Bytes answer;
    auto call = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(2), answer);
    });
    Endpoint from;
    const std::optional<Frame> request = reader.awaitRequest(std::chrono::seconds(10), from);
    ASSERT_TRUE(request);
    reader.send(from, c.make(*request));
    // A damaged answer ends the try at once and the library asks again; a try waited out would
    // bring the repeat only after kLongTry.
    if (c.counter == &LinkCounters::droppedChecksum) {
        const auto damagedSent = std::chrono::steady_clock::now();
        const std::optional<Frame> repeat = reader.awaitRequest(2 * kLongTry, from);
        ASSERT_TRUE(repeat);
        EXPECT_LT(std::chrono::steady_clock::now() - damagedSent, kLongTry / 2)
            << "the damaged answer did not end its try";
        EXPECT_EQ(repeat->sequence, request->sequence) << "a repeat carries the same number";
    }
    reader.send(from, WordAnswer(*request, kGenuine));

    ASSERT_EQ(call.get(), 0u);
    std::uint16_t word = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), word));
    EXPECT_EQ(word, kGenuine);
    EXPECT_EQ(link.counters().*(c.counter), 1u);
    EXPECT_EQ(link.counters().accepted, 1u);
}

INSTANTIATE_TEST_SUITE_P(Link, Interference, ::testing::ValuesIn(kInterference),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkPeerCheck, LateAnswerToTheCallBeforeIsNotTakenForThisOne) {
    ScriptedPeer reader(Loopback(213));
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader.endpoint(), {1, milliseconds(1000)}), 0u);
    Bytes answer;
    Endpoint from;
    auto silent = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    const std::optional<Frame> first = reader.awaitRequest(std::chrono::seconds(10), from);
    ASSERT_TRUE(first);
    EXPECT_EQ(silent.get(), 4u);

    auto next = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    const std::optional<Frame> second = reader.awaitRequest(std::chrono::seconds(10), from);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sequence, static_cast<std::uint16_t>(first->sequence + 1));
    reader.send(from, WordAnswer(*first, kIntruder));
    reader.send(from, WordAnswer(*second, kGenuine));
    ASSERT_EQ(next.get(), 0u);
    std::uint16_t word = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), word));
    EXPECT_EQ(word, kGenuine);
    EXPECT_EQ(link.counters().skippedNotForUs, 1u);
}

// A stranger's datagram that reached the host's socket before it was connected to the reader
// stays in its queue after the connect, where only the link's own check of the sender stands in
// its way: the forgery passes every other check (the call's command and sequence number). From
// another address, and from the reader's address on another port.
class StrangerBeforeTheConnect : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(StrangerBeforeTheConnect, IsDroppedAndTheReadersAnswerTaken) {
    ScriptedPeer reader(Loopback(216));
    ScriptedPeer stranger(GetParam());
    UdpSocket socket;
    ASSERT_EQ(socket.open({kLoopbackServer, 0}), 0);
    const Endpoint host = socket.localEndpoint();
    constexpr std::uint16_t kBefore = 500;
    Frame expected;
    expected.command = static_cast<std::uint8_t>(Command::GetDumping);
    expected.sequence = kBefore + 1;
    expected.payload = EncodeChannel(2);
    stranger.send(host, WordAnswer(expected, kIntruder));
    ASSERT_TRUE(WaitUntil([&] { return QueueOf(host).waiting > 0; }));

    ReaderLink link(kBefore);
    ASSERT_EQ(link.open(std::move(socket), reader.endpoint(), {2, kLongTry}), 0u);
    Bytes answer;
    auto call = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(2), answer);
    });
    Endpoint from;
    const std::optional<Frame> request = reader.awaitRequest(std::chrono::seconds(10), from);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sequence, expected.sequence) << "the forgery did not fit the request";
    reader.send(from, WordAnswer(*request, kGenuine));

    ASSERT_EQ(call.get(), 0u);
    std::uint16_t word = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), word));
    EXPECT_EQ(word, kGenuine);
    EXPECT_EQ(link.counters().droppedSender, 1u);
    EXPECT_EQ(link.counters().accepted, 1u);
}

INSTANTIATE_TEST_SUITE_P(LinkPeerCheck, StrangerBeforeTheConnect,
                         ::testing::Values(Loopback(73), Loopback(216)), [](const auto& info) {
                             return std::string(info.param == Loopback(216) ? "readers_address"
                                                                            : "another_address");
                         });

// Sends a greeting from a raw socket at `from` and waits up to two seconds for an answer.
bool Greet(UdpSocket& socket, const Endpoint& reader, std::uint16_t sequence, int waitMs) {
    Frame hello;
    hello.command = static_cast<std::uint8_t>(Command::Hello);
    hello.sequence = sequence;
    if (!socket.sendTo(reader, EncodeFrame(hello))) {
        return false;
    }
    Datagram datagram;
    return socket.receive(milliseconds(waitMs), datagram);
}

TEST(EmulatorPeerCheck, RequestFromAnotherAddressIsIgnored) {
    RunningEmulator emulator(QuietOptions(Loopback(214)));
    UdpSocket stranger;
    UdpSocket server;
    ASSERT_EQ(stranger.open({Loopback(73), 0}), 0);
    ASSERT_EQ(server.open({kLoopbackServer, 0}), 0);
    EXPECT_FALSE(Greet(stranger, emulator.endpoint(), 1, 0));
    // The emulator serves in order: once the server's answer is here, the stranger's request
    // has been dealt with.
    EXPECT_TRUE(Greet(server, emulator.endpoint(), 2, 2000));
    Datagram datagram;
    EXPECT_FALSE(stranger.receiveNow(datagram)) << "the stranger got an answer";
    const EmulatorSnapshot state = emulator.emulator().snapshot();
    EXPECT_EQ(state.ignored, 1u);
    EXPECT_EQ(state.requests, 1u);
}

TEST(EmulatorPeerCheck, AnyPortOfTheServerAddressIsAnswered) {
    // The library takes any free port of the host address, so only the address is checked.
    RunningEmulator emulator(QuietOptions(Loopback(215)));
    UdpSocket first;
    UdpSocket second;
    ASSERT_EQ(first.open({kLoopbackServer, 0}), 0);
    ASSERT_EQ(second.open({kLoopbackServer, 0}), 0);
    EXPECT_TRUE(Greet(first, emulator.endpoint(), 1, 2000));
    EXPECT_TRUE(Greet(second, emulator.endpoint(), 2, 2000));
    EXPECT_EQ(emulator.emulator().snapshot().ignored, 0u);
}

} // namespace
} // namespace zelkor::test
