// Datagrams of every wrong size and shape, floods, and signals while a call waits: each call
// still ends within its budget with the code of its cause, and the reader keeps serving.
#include "HardeningSupport.h"
#include "tests/support/ScopedSignalHandler.h"
#include "zelkor/client/ReaderLink.h"
#include "zelkor/protocol/ByteOrder.h"
#include "zelkor/protocol/Crc32.h"
#include "zelkor/protocol/Payloads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace zelkor::hardening {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOk = ZELKOR_OK;
constexpr std::uint32_t kCrc = ZELKOR_INVALID_CRC;
constexpr std::uint32_t kTimeout = ZELKOR_EXCHANGE_TIMEOUT;
constexpr std::uint32_t kNoValidData = ZELKOR_NO_VALID_DATA;

Bytes TransactionPayload(std::uint16_t number) {
    TransactionAnswer answer;
    answer.entry = {number, 2, 0x3003, 2024, 5, 7, 9, 5, 3, 42};
    return EncodeTransactionAnswer(answer);
}

// A whole frame with any payload size, the checksum holding: EncodeFrame would cut it.
Bytes RawFrame(const Frame& request, std::size_t payloadSize) {
    Bytes bytes(kHeaderSize + payloadSize + kCrcSize, 0x5A);
    const Bytes header = AnswerBytes(request, {});
    std::copy_n(header.begin(), kHeaderSize, bytes.begin());
    PutU16(&bytes[8], static_cast<std::uint16_t>(payloadSize));
    PutU32(&bytes[kHeaderSize + payloadSize], Crc32(bytes.data(), kHeaderSize + payloadSize));
    return bytes;
}

Bytes WithLength(Bytes bytes, int change) {
    PutU16(&bytes[8], static_cast<std::uint16_t>(GetU16(&bytes[8]) + change));
    return bytes;
}

struct MalformedAnswer {
    const char* name;
    std::function<Bytes(const Frame& request, const Bytes& real)> make;
    std::uint32_t codeAlone;    // the only thing the reader sends
    std::uint32_t codeThenReal; // the true answer follows it
};

const MalformedAnswer kMalformedAnswers[] = {
    {"ZeroLength", [](const Frame&, const Bytes&) { return Bytes{}; }, kTimeout, kOk},
    {"OneByte",
     [](const Frame&, const Bytes& real) { return Bytes(real.begin(), real.begin() + 1); },
     kTimeout, kOk},
    {"HeaderOnly",
     [](const Frame&, const Bytes& real) {
         return Bytes(real.begin(), real.begin() + kHeaderSize);
     },
     kTimeout, kOk},
    {"Truncated",
     [](const Frame&, const Bytes& real) { return Bytes(real.begin(), real.end() - 3); }, kTimeout,
     kOk},
    {"LongerThanAnyFrame",
     [](const Frame&, const Bytes& real) {
         Bytes bytes = real;
         bytes.resize(4000, 0);
         return bytes;
     },
     kTimeout, kOk},
    {"LargestDatagram",
     [](const Frame&, const Bytes& real) {
         Bytes bytes = real;
         bytes.resize(65507, 0xFF);
         return bytes;
     },
     kTimeout, kOk},
    {"PayloadBeyondTheLimit",
     [](const Frame& request, const Bytes&) { return RawFrame(request, kMaxPayload + 1); },
     kTimeout, kOk},
    {"LengthSaysMore", [](const Frame&, const Bytes& real) { return WithLength(real, 5); },
     kTimeout, kOk},
    {"LengthSaysLess", [](const Frame&, const Bytes& real) { return WithLength(real, -5); },
     kTimeout, kOk},
    {"LengthSaysAll", [](const Frame&, const Bytes& real) { return WithLength(real, 0xFFFF - 18); },
     kTimeout, kOk},
    // Whole frames whose record is shorter or longer than a transaction: the reader's answer, but
    // not one that fits, so the call ends on it.
    {"RecordShorter",
     [](const Frame& request, const Bytes&) {
         Bytes payload = TransactionPayload(9);
         payload.pop_back();
         return AnswerBytes(request, payload);
     },
     kNoValidData, kNoValidData},
    {"RecordLonger",
     [](const Frame& request, const Bytes&) {
         Bytes payload = TransactionPayload(9);
         payload.push_back(0);
         return AnswerBytes(request, payload);
     },
     kNoValidData, kNoValidData},
    {"UnknownStatus",
     [](const Frame& request, const Bytes&) {
         return AnswerBytes(request, TransactionPayload(9), static_cast<ReaderStatus>(9));
     },
     kNoValidData, kNoValidData},
    {"DamagedChecksum",
     [](const Frame&, const Bytes& real) {
         Bytes bytes = real;
         bytes.back() ^= 0x01;
         return bytes;
     },
     kCrc, kOk},
};

struct MalformedCase {
    const MalformedAnswer* answer;
    bool realFollows;
};

class MalformedAnswerTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAnswerTest, EndsTheCallWithinItsBudgetWithTheCodeOfItsCause) {
    const MalformedAnswer& malformed = *GetParam().answer;
    const bool realFollows = GetParam().realFollows;
    // Short where the call is to wait out its budget, long where an answer is to be taken, so
    // that a busy machine cannot make the call miss it.
    const bool waitedOut = !realFollows && malformed.codeAlone == kTimeout;
    const CallBudget budget{2, waitedOut ? 300ms : 1000ms};
    ScriptedPeer reader(kReaderAddress);
    StartedSession started = StartAgainst(reader, budget);
    ASSERT_EQ(started.startCode, 0u);

    std::thread script([&] {
        Endpoint library;
        const std::optional<Frame> request =
            reader.awaitNewRequest(Command::AskTransaction, 5s, library);
        if (!request) {
            return;
        }
        const Bytes real = AnswerBytes(*request, TransactionPayload(8));
        reader.send(library, malformed.make(*request, real));
        if (realFollows) {
            reader.send(library, real);
        } else if (malformed.codeAlone == kCrc) {
            // Each repeat of the request gets the same damaged answer.
            for (int repeat = 1; repeat < budget.tries; ++repeat) {
                if (reader.awaitRequest(5s, library)) {
                    reader.send(library, malformed.make(*request, real));
                }
            }
        }
    });
    TransactionRecord record;
    std::memset(&record, 0xAB, sizeof record);
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t code = started.session->askTransaction(1, &record);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    script.join();

    EXPECT_EQ(code, realFollows ? malformed.codeThenReal : malformed.codeAlone);
    EXPECT_LE(elapsed, budget.total() + kOverrunAllowance);
    if (code == kOk) {
        EXPECT_EQ(Value(record.number), 8);
        EXPECT_EQ(Value(record.tag), 42u);
    } else {
        EXPECT_EQ(Value(record.number), 0xABAB) << "a failed call wrote the record";
    }
    EXPECT_EQ(started.session->counters().accepted, code == kTimeout || code == kCrc ? 1u : 2u)
        << "the greeting and at most this call's answer are taken";
}

std::vector<MalformedCase> MalformedCases() {
    std::vector<MalformedCase> cases;
    for (const MalformedAnswer& answer : kMalformedAnswers) {
        cases.push_back({&answer, false});
        cases.push_back({&answer, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bounds, MalformedAnswerTest, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                             return std::string(info.param.answer->name) +
                                    (info.param.realFollows ? "ThenReal" : "Alone");
                         });

// The reader's side: malformed requests from its own server are dropped, counted, never answered,
// and the next sound request is served as usual.
struct MalformedRequest {
    const char* name;
    std::function<Bytes(const Bytes& sound)> make;
    bool damaged; // counted as damaged rather than as a bad frame
};

const MalformedRequest kMalformedRequests[] = {
    {"ZeroLength", [](const Bytes&) { return Bytes{}; }, false},
    {"ThreeBytes",
     [](const Bytes&) {
         return Bytes{1, 2, 3};
     },
     false},
    {"HeaderOnly",
     [](const Bytes& sound) { return Bytes(sound.begin(), sound.begin() + kHeaderSize); }, false},
    {"Truncated", [](const Bytes& sound) { return Bytes(sound.begin(), sound.end() - 1); }, false},
    {"LargestDatagram",
     [](const Bytes& sound) {
         Bytes bytes = sound;
         bytes.resize(65507, 0xFF);
         return bytes;
     },
     false},
    {"LengthSaysMore", [](const Bytes& sound) { return WithLength(sound, 1); }, false},
    {"LengthSaysLess", [](const Bytes& sound) { return WithLength(sound, -1); }, false},
    {"AnAnswerFrame",
     [](const Bytes& sound) {
         Frame frame;
         DecodeFrame(sound.data(), sound.size(), frame);
         return AnswerBytes(frame, frame.payload);
     },
     false},
    {"AnotherVersion",
     [](const Bytes& sound) {
         Bytes bytes = sound;
         bytes[2] = 2;
         return bytes;
     },
     false},
    {"DamagedChecksum",
     [](const Bytes& sound) {
         Bytes bytes = sound;
         bytes[kHeaderSize] ^= 0x10;
         return bytes;
     },
     true},
    {"DamagedHeader",
     [](const Bytes& sound) {
         Bytes bytes = sound;
         bytes[6] ^= 0x01; // the sequence number
         return bytes;
     },
     true},
};

class MalformedRequestTest : public testing::TestWithParam<MalformedRequest> {};

TEST_P(MalformedRequestTest, IsDroppedAndTheReaderServesOn) {
    RunningEmulator reader(QuietOptions(kReaderAddress));
    const EmulatorSnapshot before = reader.emulator().snapshot();
    ScriptedPeer server(kServerAddress);

    Frame set;
    set.command = static_cast<std::uint8_t>(Command::SetTagMemTime);
    set.sequence = 40;
    set.payload = EncodeChannelValue({1, 6000});
    server.send(reader.endpoint(), GetParam().make(EncodeFrame(set)));

    Frame probe;
    probe.command = static_cast<std::uint8_t>(Command::GetTagMemTime);
    probe.sequence = 41;
    probe.payload = EncodeChannel(1);
    server.send(reader.endpoint(), EncodeFrame(probe));
    Datagram datagram;
    ASSERT_TRUE(server.socket().receive(5s, datagram)) << "the reader stopped serving";
    Frame answer;
    ASSERT_EQ(DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), answer), Verdict::Ok);
    EXPECT_EQ(answer.sequence, 41) << "the malformed request was answered";
    EXPECT_EQ(answer.payload, EncodeWord(before.channels[0].memTime)) << "and its work done";
    EXPECT_FALSE(server.socket().receiveNow(datagram));

    const EmulatorSnapshot after = reader.emulator().snapshot();
    EXPECT_EQ(after.requests - before.requests, 1u);
    EXPECT_EQ(after.damaged - before.damaged, GetParam().damaged ? 1u : 0u);
    EXPECT_EQ(after.badFrames - before.badFrames, GetParam().damaged ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, MalformedRequestTest, testing::ValuesIn(kMalformedRequests),
                         [](const testing::TestParamInfo<MalformedRequest>& info) {
                             return info.param.name;
                         });

// What floods one end while the calls wait would mislead a careless receiver: transaction
// answers of every sequence number, requests, damaged frames, junk.
Frame FloodFrame() {
    Frame frame;
    frame.kind = FrameKind::Answer;
    frame.command = static_cast<std::uint8_t>(Command::AskTransaction);
    frame.payload = TransactionPayload(0xF1);
    return frame;
}

// Datagrams that the kernel dropped at a local UDP socket because its queue was full; a flood can
// crowd a true answer out this way, and then a timeout is the truth.
std::uint64_t KernelDrops(const Endpoint& socket) {
    return test::QueueOf(socket).drops;
}

enum class FloodTarget { Library, Reader };

struct FloodCase {
    const char* name;
    FloodTarget target;
    bool readerAnswers;
};

class FloodTest : public testing::TestWithParam<FloodCase> {};

TEST_P(FloodTest, CallsEndWithinTheirBudgetWithTheRightCode) {
    const FloodCase& flood = GetParam();
    EmulatorOptions options = QuietOptions(kReaderAddress);
    if (!flood.readerAnswers) {
        options.faults.fail[Command::AskTransaction] = ForcedFailure::NoAnswer;
    }
    RunningEmulator reader(options);
    // A reader that answers gets long tries, so that only a datagram lost in a full queue, not a
    // busy machine, can end a call without its answer.
    const CallBudget budget{3, flood.readerAnswers ? 500ms : 200ms};
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& session = *started.session;
    reader.emulator().generate(20);

    const Endpoint target =
        flood.target == FloodTarget::Library ? session.localEndpoint() : reader.endpoint();
    Flood flooding(target, 3, FloodFrame(), true);
    ASSERT_TRUE(test::WaitUntil([&] { return flooding.sent() >= 1000; }))
        << "the flood did not take hold";
    std::uint16_t expectedNumber = 1;
    int crowdedOut = 0;
    for (int call = 0; call < 8; ++call) {
        TransactionRecord record{};
        const std::uint64_t libraryDrops = KernelDrops(session.localEndpoint());
        const std::uint64_t readerDrops = KernelDrops(reader.endpoint());
        const std::uint64_t answers = reader.emulator().snapshot().answers;
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t code = session.askTransaction(1, &record);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The flooders take the processor from the call as well; a call whose wait a datagram
        // could stretch would go on for as long as the flood, far beyond this.
        EXPECT_LE(elapsed, 2 * budget.total() + kOverrunAllowance) << "call " << call;
        if (!flood.readerAnswers) {
            EXPECT_EQ(code, kTimeout) << "call " << call;
        } else if (code == kOk) {
            EXPECT_EQ(Value(record.number), expectedNumber++) << "call " << call;
        } else {
            // Only a datagram of the exchange lost in a full queue may end the call so: the
            // answers, at the library's socket, or else the requests, at the reader's.
            EXPECT_EQ(code, kTimeout) << "call " << call;
            const bool answered = reader.emulator().snapshot().answers > answers;
            const Endpoint lostAt = answered ? session.localEndpoint() : reader.endpoint();
            EXPECT_GT(KernelDrops(lostAt), answered ? libraryDrops : readerDrops)
                << "call " << call << " timed out with nothing lost on the way";
            ++crowdedOut;
        }
    }
    std::printf("%s: %llu flood datagrams, %d of 8 calls' datagrams crowded out\n", flood.name,
                static_cast<unsigned long long>(flooding.sent()), crowdedOut);
    EXPECT_GT(flooding.sent(), 0u);
    // The flooders are strangers to the library's connected socket: the kernel keeps them out.
    EXPECT_EQ(session.counters().droppedSender, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, FloodTest,
    testing::Values(FloodCase{"LibraryFloodedReaderAnswers", FloodTarget::Library, true},
                    FloodCase{"LibraryFloodedReaderSilent", FloodTarget::Library, false},
                    FloodCase{"ReaderFloodedReaderAnswers", FloodTarget::Reader, true}),
    [](const testing::TestParamInfo<FloodCase>& info) { return info.param.name; });

// A flooded reader still stops when asked (the wait is only a generous guard against a hang).
TEST(FloodedReader, StopsWhenAsked) {
    auto reader = std::make_unique<RunningEmulator>(QuietOptions(kReaderAddress));
    Flood flooding(reader->endpoint(), 3, FloodFrame(), true);
    ASSERT_TRUE(test::WaitUntil([&] { return flooding.sent() >= 1000; }))
        << "the flood did not take hold";
    std::promise<void> stopped;
    std::future<void> stopping = stopped.get_future();
    std::thread stopper([&] {
        reader.reset(); // stop() and join while the flood goes on
        stopped.set_value();
    });
    const bool done = stopping.wait_for(20s) == std::future_status::ready;
    EXPECT_TRUE(done) << "the flooded reader did not stop";
    if (done) {
        stopper.join();
    } else {
        stopper.detach();
    }
}

// Signals that arrive while a call waits (a GUI program gets them) do not cut the wait short. The
// call has one long try, so no repeat can hide an early end, and the reader answers only once the
// signals have been handled while the call was asleep waiting: an early end can only give 4.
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

struct SignalCase {
    const char* name;
    int signals;    // handled before the reader answers
    bool unceasing; // a signal every millisecond from before the call until it ends, wherever
                    // the call is; else each one only once the call is asleep waiting
};

class InterruptedWait : public testing::TestWithParam<SignalCase> {};

TEST_P(InterruptedWait, ASignalDoesNotEndTheWaitEarly) {
    const SignalCase& c = GetParam();
    const test::ScopedSignalHandler handler(SIGUSR2, CountSignal);
    ASSERT_TRUE(handler.installed());
    g_signalsSeen = 0;

    ScriptedPeer reader(kReaderAddress);
    ReaderLink link;
    ASSERT_EQ(link.open({kServerAddress, 0}, reader.endpoint(), {1, 10s}), 0u);
    std::atomic<pid_t> callerId{0};
    std::promise<pthread_t> callerHandle;
    std::promise<void> go;
    Bytes answer;
    auto call = std::async(std::launch::async, [&, ready = go.get_future()] {
        callerId = static_cast<pid_t>(::syscall(SYS_gettid));
        callerHandle.set_value(pthread_self());
        ready.wait();
        return link.exchange(Command::GetTagMemTime, EncodeChannel(1), answer);
    });
    const pthread_t caller = callerHandle.get_future().get();

    std::atomic<bool> done{false};
    std::atomic<bool> waiting{false}; // the request is out: the call is at its wait
    std::thread interrupter([&] {
        for (int sent = 0; !done && (c.unceasing || sent < c.signals); ++sent) {
            if (c.unceasing) {
                pthread_kill(caller, SIGUSR2);
                std::this_thread::sleep_for(1ms);
                continue;
            }
            const int seen = g_signalsSeen.load();
            if (!test::WaitUntil([&] { return done || (waiting && Asleep(callerId)); }) || done) {
                return;
            }
            pthread_kill(caller, SIGUSR2);
            test::WaitUntil([&] { return done || g_signalsSeen.load() > seen; });
        }
    });
    go.set_value();
    Endpoint from;
    const std::optional<Frame> request = reader.awaitRequest(10s, from);
    waiting = true;
    const bool signalled = test::WaitUntil([&] { return g_signalsSeen.load() >= c.signals; });
    const bool ended = call.wait_for(0s) == std::future_status::ready;
    // No signal once the call's thread may be gone.
    done = true;
    interrupter.join();
    if (request) {
        reader.send(from, AnswerBytes(*request, EncodeWord(30)));
    }
    const std::uint32_t code = call.get();

    ASSERT_TRUE(request) << "the request never came";
    EXPECT_TRUE(signalled) << g_signalsSeen.load() << " signals handled";
    EXPECT_FALSE(ended) << "the call ended before the reader answered";
    EXPECT_EQ(code, kOk);
    std::uint16_t memTime = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), memTime));
    EXPECT_EQ(memTime, 30);
    EXPECT_EQ(link.counters().sent, 1u);
}

INSTANTIATE_TEST_SUITE_P(Bounds, InterruptedWait,
                         testing::Values(SignalCase{"OneWhileAsleep", 1, false},
                                         SignalCase{"OneEveryMillisecond", 50, true}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace zelkor::hardening
