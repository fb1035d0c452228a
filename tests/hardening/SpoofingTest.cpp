// Forged answers never reach the caller, and the reader serves nobody but its server.
#include "HardeningSupport.h"
#include "zelkor/protocol/Payloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace zelkor::hardening {
namespace {

using namespace std::chrono_literals;

// A forgery alone ends the call only when its budget is spent, so that budget is short; where the
// true answer follows, the budget is long so that a busy machine cannot make the call miss it.
const CallBudget kBudgetAlone{2, 750ms};
const CallBudget kBudgetThenReal{2, 2000ms};

enum class Forgery {
    AnotherAddress, // the right frame, sent from another loopback address
    AnotherPort,    // the right frame, sent from the reader's address but another port
    StaleSequence,  // from the reader, with the sequence number of the call before
    Replay,         // from the reader, the earlier answer byte for byte
    AnotherCommand, // from the reader, the right sequence number but another command
};

struct SpoofCase {
    const char* name;
    Forgery forgery;
    bool realAnswerFollows;
};

std::vector<std::uint8_t> TransactionPayload(std::uint16_t number, std::uint32_t tag) {
    TransactionAnswer answer;
    answer.entry = {number, 1, 0x3001, 2024, 5, 7, 9, 5, 3, tag};
    return EncodeTransactionAnswer(answer);
}

class ForgedAnswer : public testing::TestWithParam<SpoofCase> {};

// Two asks of a transaction: the first is answered truly; while the second waits, the forgery
// arrives, then (or not) the reader's true answer.
TEST_P(ForgedAnswer, IsNeverTaken) {
    const SpoofCase& spoof = GetParam();
    ScriptedPeer reader(kReaderAddress);
    const CallBudget budget = spoof.realAnswerFollows ? kBudgetThenReal : kBudgetAlone;
    StartedSession started = StartAgainst(reader, budget);
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& session = *started.session;

    std::vector<std::uint8_t> firstAnswer;
    std::thread script([&] {
        Endpoint library;
        const std::optional<Frame> first =
            reader.awaitNewRequest(Command::AskTransaction, 5s, library);
        if (!first) {
            return;
        }
        firstAnswer = AnswerBytes(*first, TransactionPayload(5, 0x5555));
        reader.send(library, firstAnswer);

        const std::optional<Frame> second =
            reader.awaitNewRequest(Command::AskTransaction, 5s, library);
        if (!second) {
            return;
        }
        const std::vector<std::uint8_t> forgedPayload = TransactionPayload(6, 0xF0F0F0F0);
        Frame forged = *second;
        switch (spoof.forgery) {
        case Forgery::AnotherAddress:
            ScriptedPeer(Loopback(200)).send(library, AnswerBytes(*second, forgedPayload));
            break;
        case Forgery::AnotherPort:
            ScriptedPeer(kReaderAddress).send(library, AnswerBytes(*second, forgedPayload));
            break;
        case Forgery::StaleSequence:
            forged.sequence = first->sequence;
            reader.send(library, AnswerBytes(forged, forgedPayload));
            break;
        case Forgery::Replay:
            reader.send(library, firstAnswer);
            break;
        case Forgery::AnotherCommand:
            forged.command = static_cast<std::uint8_t>(Command::GetDumping);
            reader.send(library, AnswerBytes(forged, EncodeWord(0xF0F0)));
            break;
        }
        if (spoof.realAnswerFollows) {
            reader.send(library, AnswerBytes(*second, TransactionPayload(6, 0x6666)));
        }
    });

    TransactionRecord record{};
    const std::uint32_t firstCode = session.askTransaction(1, &record);
    EXPECT_EQ(firstCode, 0u);
    EXPECT_EQ(Value(record.number), 5);

    std::memset(&record, 0xAB, sizeof record);
    const LinkCounters before = session.counters();
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t code = session.askTransaction(1, &record);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    script.join();
    const LinkCounters after = session.counters();

    EXPECT_LE(elapsed, budget.total() + kOverrunAllowance);
    // The library's socket is connected to the reader: another sender's datagram is kept out by
    // the kernel and never reaches the library's own check. The reader's own forgeries land in
    // the skipped counter, whether the true answer follows or not.
    const bool foreignSender =
        spoof.forgery == Forgery::AnotherAddress || spoof.forgery == Forgery::AnotherPort;
    EXPECT_EQ(after.droppedSender - before.droppedSender, 0u);
    EXPECT_EQ(after.skippedNotForUs - before.skippedNotForUs, foreignSender ? 0u : 1u);
    if (spoof.realAnswerFollows) {
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(after.accepted - before.accepted, 1u);
        EXPECT_EQ(Value(record.number), 6);
        EXPECT_EQ(Value(record.tag), 0x6666u);
        return;
    }
    EXPECT_EQ(code, static_cast<std::uint32_t>(ZELKOR_EXCHANGE_TIMEOUT));
    TransactionRecord untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0) << "the record was written";
    EXPECT_EQ(after.accepted, before.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Spoofing, ForgedAnswer,
    testing::Values(SpoofCase{"AnotherAddress", Forgery::AnotherAddress, false},
                    SpoofCase{"AnotherPort", Forgery::AnotherPort, false},
                    SpoofCase{"StaleSequence", Forgery::StaleSequence, false},
                    SpoofCase{"Replay", Forgery::Replay, false},
                    SpoofCase{"AnotherCommand", Forgery::AnotherCommand, false},
                    SpoofCase{"AnotherAddressThenReal", Forgery::AnotherAddress, true},
                    SpoofCase{"AnotherPortThenReal", Forgery::AnotherPort, true},
                    SpoofCase{"StaleSequenceThenReal", Forgery::StaleSequence, true},
                    SpoofCase{"ReplayThenReal", Forgery::Replay, true},
                    SpoofCase{"AnotherCommandThenReal", Forgery::AnotherCommand, true}),
    [](const testing::TestParamInfo<SpoofCase>& info) { return info.param.name; });

// A reader that answers a fresh ask with the transaction it handed over last (it did not take the
// acknowledgement, or a copy of it came back): the library lists it once, and acknowledges the
// same number again until the reader moves on.
TEST(RepeatedTransaction, IsListedOnceAndAcknowledgedAgain) {
    ScriptedPeer reader(kReaderAddress);
    StartedSession started = StartAgainst(reader, kBudgetThenReal);
    ASSERT_EQ(started.startCode, 0u);

    // What the reader answers to each ask, in turn; number 0 with event 0 is the empty memory.
    const std::vector<std::uint8_t> answers[] = {
        TransactionPayload(5, 0x5555), TransactionPayload(5, 0x5555), TransactionPayload(6, 0x6666),
        EncodeTransactionAnswer(TransactionAnswer{})};
    std::vector<TransactionAck> acks;
    std::vector<std::uint16_t> sequences;
    std::thread script([&] {
        for (const std::vector<std::uint8_t>& payload : answers) {
            Endpoint library;
            const std::optional<Frame> ask =
                reader.awaitNewRequest(Command::AskTransaction, 10s, library);
            if (!ask) {
                return;
            }
            TransactionAck ack;
            if (DecodeTransactionAck(ask->payload.data(), ask->payload.size(), ack)) {
                acks.push_back(ack);
            }
            sequences.push_back(ask->sequence);
            reader.send(library, AnswerBytes(*ask, payload));
        }
    });

    std::vector<TransactionRecord> records(4);
    for (TransactionRecord& record : records) {
        std::memset(&record, 0xAB, sizeof record);
        EXPECT_EQ(started.session->askTransaction(1, &record), 0u);
    }
    script.join();

    EXPECT_EQ(Value(records[0].number), 5);
    EXPECT_EQ(Value(records[0].tag), 0x5555u);
    TransactionRecord nothing;
    std::memset(&nothing, 0, sizeof nothing);
    EXPECT_EQ(std::memcmp(&records[1], &nothing, sizeof nothing), 0)
        << "the transaction handed over already was listed again";
    EXPECT_EQ(Value(records[2].number), 6);
    EXPECT_EQ(Value(records[2].tag), 0x6666u);
    EXPECT_EQ(Value(records[3].eventCode), 0);

    ASSERT_EQ(sequences.size(), 4u);
    for (std::size_t i = 1; i < sequences.size(); ++i) {
        EXPECT_NE(sequences[i], sequences[i - 1]) << "each ask is a new request, not a repeat";
    }
    ASSERT_EQ(acks.size(), 4u);
    EXPECT_FALSE(acks[0].hasAck);
    const std::uint16_t acknowledged[] = {5, 5, 6};
    for (std::size_t i = 1; i < acks.size(); ++i) {
        EXPECT_TRUE(acks[i].hasAck) << "ask " << i;
        EXPECT_EQ(acks[i].number, acknowledged[i - 1]) << "ask " << i;
    }
}

// The reader's side: whoever is not its server gets no answer and changes nothing, whatever it
// asks. The server's own request, sent last, proves the stranger's were all seen before it.
class StrangerRequest : public testing::TestWithParam<std::uint8_t> {};

TEST_P(StrangerRequest, IsNeverServed) {
    RunningEmulator reader(QuietOptions(kReaderAddress));
    reader.emulator().generate(3);
    const EmulatorSnapshot before = reader.emulator().snapshot();
    ASSERT_GE(before.held, 2u);

    ScriptedPeer stranger(Loopback(GetParam()));
    std::vector<Frame> requests(5);
    requests[0].command = static_cast<std::uint8_t>(Command::Hello);
    requests[1].command = static_cast<std::uint8_t>(Command::GetVersionStr);
    requests[2].command = static_cast<std::uint8_t>(Command::AskTransaction);
    requests[2].payload = EncodeTransactionAck({true, 1}); // would take the oldest away
    requests[3].command = static_cast<std::uint8_t>(Command::SetTagMemTime);
    requests[3].payload = EncodeChannelValue({1, 6000});
    requests[4].command = static_cast<std::uint8_t>(Command::ClearTransactions);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        requests[i].sequence = static_cast<std::uint16_t>(100 + i);
        stranger.send(reader.endpoint(), EncodeFrame(requests[i]));
    }

    ScriptedPeer server(kServerAddress);
    Frame probe;
    probe.command = static_cast<std::uint8_t>(Command::GetRfChannelsStat);
    probe.sequence = 7;
    server.send(reader.endpoint(), EncodeFrame(probe));
    Datagram answer;
    ASSERT_TRUE(server.socket().receive(5s, answer)) << "the server itself was not answered";

    EXPECT_FALSE(stranger.socket().receiveNow(answer)) << "the stranger got an answer";
    const EmulatorSnapshot after = reader.emulator().snapshot();
    EXPECT_EQ(after.ignored - before.ignored, requests.size());
    EXPECT_EQ(after.requests - before.requests, 1u);
    EXPECT_EQ(after.held, before.held);
    EXPECT_EQ(after.handedOver, before.handedOver);
    EXPECT_EQ(after.clears, before.clears);
    EXPECT_EQ(after.channels[0].memTime, before.channels[0].memTime);
}

// Another address nearby, a far one, and the reader's own address with another port.
INSTANTIATE_TEST_SUITE_P(Spoofing, StrangerRequest, testing::Values(73, 1, 199),
                         [](const testing::TestParamInfo<std::uint8_t>& info) {
                             return "From127_0_0_" + std::to_string(info.param);
                         });

} // namespace
} // namespace zelkor::hardening
