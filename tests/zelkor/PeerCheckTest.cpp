// Each end takes only what its peer sends: the library only sound answers from the reader's
// address and port to the request it waits for, the emulator only requests from its server.
#include "LinkEnvironment.h"
#include "ScopedSignalHandler.h"
#include "client/ReaderLink.h"
#include "net/UdpSocket.h"
#include "protocol/Payloads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace zelkor::test {
namespace {

using std::chrono::milliseconds;

// A reader played by the test, so that answers can come from anywhere and in any order.
class FakeReader {
public:
    explicit FakeReader(std::uint32_t address) {
        if (socket_.open({address, 0}) != 0) {
            throw std::runtime_error("cannot bind the fake reader");
        }
    }
    Endpoint endpoint() const { return socket_.localEndpoint(); }
    UdpSocket& socket() { return socket_; }

    // The next request that arrives within two seconds.
    bool nextRequest(Frame& request, Endpoint& from) {
        Datagram datagram;
        if (!socket_.receive(std::chrono::seconds(2), datagram)) {
            return false;
        }
        from = datagram.from;
        return DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), request) == Verdict::Ok;
    }

private:
    UdpSocket socket_;
};

Bytes AnswerBytes(const Frame& request, std::uint16_t word) {
    Frame answer;
    answer.kind = FrameKind::Answer;
    answer.command = request.command;
    answer.sequence = request.sequence;
    answer.payload = EncodeWord(word);
    return EncodeFrame(answer);
}

constexpr std::uint16_t kGenuine = 0x2222;
constexpr std::uint16_t kIntruder = 0x1111;

enum class Source { Reader, OtherPort, OtherAddress };

// A datagram that arrives before the genuine answer, and the counter it must land in.
struct InterferenceCase {
    const char* name;
    Source source;
    Bytes (*make)(const Frame& request);
    std::uint64_t LinkCounters::*counter;
};

const InterferenceCase kInterference[] = {
    {"answer_from_another_port", Source::OtherPort,
     [](const Frame& r) { return AnswerBytes(r, kIntruder); }, &LinkCounters::droppedSender},
    {"answer_from_another_address", Source::OtherAddress,
     [](const Frame& r) { return AnswerBytes(r, kIntruder); }, &LinkCounters::droppedSender},
    {"answer_to_an_earlier_request", Source::Reader,
     [](const Frame& r) {
         Frame earlier = r;
         --earlier.sequence;
         return AnswerBytes(earlier, kIntruder);
     },
     &LinkCounters::skippedNotForUs},
    {"answer_to_another_command", Source::Reader,
     [](const Frame& r) {
         Frame other = r;
         other.command = static_cast<std::uint8_t>(Command::GetTagMemTime);
         return AnswerBytes(other, kIntruder);
     },
     &LinkCounters::skippedNotForUs},
    {"request_echoed_back", Source::Reader, [](const Frame& r) { return EncodeFrame(r); },
     &LinkCounters::skippedNotForUs},
    {"not_a_frame", Source::Reader,
     [](const Frame&) {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     &LinkCounters::droppedBadFrame},
    {"answer_cut_short", Source::Reader,
     [](const Frame& r) {
         Bytes bytes = AnswerBytes(r, kIntruder);
         bytes.pop_back();
         return bytes;
     },
     &LinkCounters::droppedBadFrame},
    {"damaged_answer", Source::Reader,
     [](const Frame& r) {
         Bytes bytes = AnswerBytes(r, kIntruder);
         bytes[10] ^= 0x04;
         return bytes;
     },
     &LinkCounters::droppedChecksum},
};

class Interference : public ::testing::TestWithParam<InterferenceCase> {};

TEST_P(Interference, IsDroppedAndTheGenuineAnswerTaken) {
    const InterferenceCase& c = GetParam();
    FakeReader reader(Loopback(210));
    const Endpoint at = reader.endpoint();
    UdpSocket intruder;
    const Endpoint intruderAt = c.source == Source::OtherAddress ? Endpoint{Loopback(211), at.port}
                                                                 : Endpoint{at.address, 0};
    ASSERT_EQ(intruder.open(intruderAt), 0);
    UdpSocket& interfering = c.source == Source::Reader ? reader.socket() : intruder;

    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, at, {3, milliseconds(1000)}), 0u);
    Bytes answer;
    auto call = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(2), answer);
    });
    Frame request;
    Endpoint from;
    ASSERT_TRUE(reader.nextRequest(request, from));
    ASSERT_TRUE(interfering.sendTo(from, c.make(request)));
    // A damaged answer makes the library ask again at once; the reader answers the repeat.
    if (c.counter == &LinkCounters::droppedChecksum) {
        Frame repeat;
        ASSERT_TRUE(reader.nextRequest(repeat, from));
        EXPECT_EQ(repeat.sequence, request.sequence) << "a repeat carries the same number";
    }
    ASSERT_TRUE(reader.socket().sendTo(from, AnswerBytes(request, kGenuine)));

    ASSERT_EQ(call.get(), 0u);
    std::uint16_t word = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), word));
    EXPECT_EQ(word, kGenuine);
    // The link's socket is connected to the reader: the kernel keeps another sender's datagram
    // out, so the library never sees it.
    EXPECT_EQ(link.counters().*(c.counter), c.source == Source::Reader ? 1u : 0u);
    EXPECT_EQ(link.counters().accepted, 1u);
}

INSTANTIATE_TEST_SUITE_P(Link, Interference, ::testing::ValuesIn(kInterference),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkPeerCheck, AnswersOnlyFromAnotherPortAreNoAnswerAtAll) {
    FakeReader reader(Loopback(212));
    UdpSocket intruder;
    ASSERT_EQ(intruder.open({Loopback(212), 0}), 0);
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader.endpoint(), {2, milliseconds(300)}), 0u);
    Bytes answer;
    auto call = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
        Frame request;
        Endpoint from;
        ASSERT_TRUE(reader.nextRequest(request, from));
        ASSERT_TRUE(intruder.sendTo(from, AnswerBytes(request, kIntruder)));
    }
    EXPECT_EQ(call.get(), 4u);
    EXPECT_EQ(link.counters().droppedSender, 0u) << "kept out by the connected socket";
    EXPECT_EQ(link.counters().accepted, 0u);
}

TEST(LinkPeerCheck, LateAnswerToTheCallBeforeIsNotTakenForThisOne) {
    FakeReader reader(Loopback(213));
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader.endpoint(), {1, milliseconds(300)}), 0u);
    Bytes answer;
    Frame first;
    Endpoint from;
    auto silent = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    ASSERT_TRUE(reader.nextRequest(first, from));
    EXPECT_EQ(silent.get(), 4u);

    auto next = std::async(std::launch::async, [&] {
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    Frame second;
    ASSERT_TRUE(reader.nextRequest(second, from));
    EXPECT_EQ(second.sequence, static_cast<std::uint16_t>(first.sequence + 1));
    ASSERT_TRUE(reader.socket().sendTo(from, AnswerBytes(first, kIntruder)));
    ASSERT_TRUE(reader.socket().sendTo(from, AnswerBytes(second, kGenuine)));
    ASSERT_EQ(next.get(), 0u);
    std::uint16_t word = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), word));
    EXPECT_EQ(word, kGenuine);
    EXPECT_EQ(link.counters().skippedNotForUs, 1u);
}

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

namespace zelkor::test {
namespace {

std::atomic<int> g_signalsSeen{0};

extern "C" void CountSignal(int) {
    g_signalsSeen.fetch_add(1);
}

// Whether the thread is asleep in the kernel, e.g. waiting for a datagram.
bool Asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

TEST(LinkWait, SignalDoesNotCutTheWaitForAnAnswerShort) {
    const ScopedSignalHandler handler(SIGUSR2, CountSignal);
    ASSERT_TRUE(handler.installed());

    FakeReader reader(Loopback(216));
    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader.endpoint(), {1, milliseconds(5000)}), 0u);
    Bytes answer;
    std::atomic<pid_t> caller{0};
    std::promise<pthread_t> handle;
    auto call = std::async(std::launch::async, [&] {
        caller = static_cast<pid_t>(::syscall(SYS_gettid));
        handle.set_value(pthread_self());
        return link.exchange(Command::GetDumping, EncodeChannel(1), answer);
    });
    const pthread_t thread = handle.get_future().get();
    Frame request;
    Endpoint from;
    ASSERT_TRUE(reader.nextRequest(request, from));
    while (!Asleep(caller)) {
        std::this_thread::yield();
    }
    ASSERT_EQ(pthread_kill(thread, SIGUSR2), 0);
    while (g_signalsSeen.load() == 0) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(reader.socket().sendTo(from, AnswerBytes(request, kGenuine)));
    EXPECT_EQ(call.get(), 0u);
    EXPECT_EQ(link.counters().sent, 1u);
}

} // namespace
} // namespace zelkor::test
