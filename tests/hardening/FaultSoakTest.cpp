// A long run of library calls against the emulated reader while it drops, damages, duplicates,
// delays and reorders datagrams, switched off and on again half-way, once keeping its memory and
// once coming back with a fresh one. Every call must end within its budget with a code that its
// cause explains, every value it returns must be true, and every transaction the reader made
// must be listed exactly once, in order, or still be held, or have been lost with the reader's
// memory (the reader's loss, which it counts).
//
// ZELKOR_SOAK_CALLS sets the number of calls (default 100000); ZELKOR_SOAK_SECONDS caps the run's
// time (default 170), after which it ends early and says so. The restart comes half-way through
// the calls or half-way through the time, whichever is first, so the cap cannot come before it.
#include "HardeningSupport.h"
#include "convert/EventCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace zelkor::hardening {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long FromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

FaultSettings SoakFaults(std::uint64_t seed) {
    FaultSettings faults;
    faults.drop = 0.03;
    faults.corrupt = 0.03;
    faults.duplicate = 0.03;
    faults.late = 0.03;
    faults.lateBy = 12ms;
    faults.seed = seed;
    // Two commands fail by their real cause on every call, so those codes have a cause too.
    faults.fail[Command::ReadSerial] = ForcedFailure::UnknownCommand;
    faults.fail[Command::GetDumping] = ForcedFailure::MisfitPayload;
    return faults;
}

// The kinds of call, with the code that their cause gives when the network does its part.
enum class Kind {
    Ask,
    GetMemTime,
    SetMemTime,
    GetVersion,
    GetStat,
    SetActivity,
    SetClock,
    RefusedChannel,
    RefusedValue,
    UnknownToReader,
    MisfitAnswer,
};

struct KindInfo {
    Kind kind;
    const char* name;
    int weight;
    std::uint32_t cause;
};

constexpr KindInfo kKinds[] = {
    {Kind::Ask, "AskTransaction", 40, ZELKOR_OK},
    {Kind::GetMemTime, "GetTagMemTime", 10, ZELKOR_OK},
    {Kind::SetMemTime, "SetTagMemTime", 10, ZELKOR_OK},
    {Kind::GetVersion, "GetVersionStr", 4, ZELKOR_OK},
    {Kind::GetStat, "GetRfChannelsStat", 6, ZELKOR_OK},
    {Kind::SetActivity, "SetChannelActivity", 6, ZELKOR_OK},
    {Kind::SetClock, "SetDateTime", 4, ZELKOR_OK},
    {Kind::RefusedChannel, "GetTagMemTime(channel 3)", 5, ZELKOR_INVALID_PARAMETER},
    {Kind::RefusedValue, "SetTagMemTime(60001)", 5, ZELKOR_INVALID_PARAMETER},
    {Kind::UnknownToReader, "ReadSerial(unknown)", 5, ZELKOR_INVALID_COMMAND},
    {Kind::MisfitAnswer, "GetDumping(misfit)", 5, ZELKOR_NO_VALID_DATA},
};

// What a set may have left in the reader: after a failed set the reader may or may not have
// done it, so both values stay possible until a successful read tells.
class Possible {
public:
    explicit Possible(std::uint16_t initial) : values_{initial} {}
    void setDone(std::uint16_t value) { values_ = {value}; }
    void setUnsure(std::uint16_t value) { values_.insert(value); }
    bool read(std::uint16_t value) {
        const bool possible = values_.count(value) != 0;
        values_ = {value};
        return possible;
    }

private:
    std::set<std::uint16_t> values_;
};

struct Violations {
    std::map<std::string, std::uint64_t> counts;
    std::vector<std::string> examples;
    void add(const std::string& what, std::uint64_t call) {
        if (counts[what]++ == 0 && examples.size() < 10) {
            examples.push_back("call " + std::to_string(call) + ": " + what);
        }
    }
    std::uint64_t total() const {
        std::uint64_t sum = 0;
        for (const auto& [what, count] : counts) {
            sum += count;
        }
        return sum;
    }
};

bool IsRecordedEvent(std::uint16_t code) {
    return (code >= event::NewTagFound && code <= event::TagSendForExit) ||
           code == event::ReaderOn || code == event::StackOverflow;
}

using Memory = RunningEmulator::Memory;

class FaultSoak : public testing::TestWithParam<Memory> {
protected:
    const long calls_ = FromEnvironment("ZELKOR_SOAK_CALLS", 100000);
    const long seconds_ = FromEnvironment("ZELKOR_SOAK_SECONDS", 170);
    // Short tries keep the run brisk; they stay far above a loopback round trip. Two tries, so
    // that calls fail often enough for the codes of failure to be put to the test.
    const CallBudget budget_{2, 8ms};
};

TEST_P(FaultSoak, EveryCallTrueToItsCauseAndEveryTransactionListedOnce) {
    const Memory memory = GetParam();
    EmulatorOptions options = QuietOptions(kReaderAddress);
    options.faults = SoakFaults(20261216);
    options.capacity = 1000;
    RunningEmulator reader(options);
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget_);
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& client = *started.session;
    ASSERT_EQ(client.trace(), nullptr) << "the soak is not traced";

    std::vector<int> weights;
    for (const KindInfo& info : kKinds) {
        weights.push_back(info.weight);
    }
    std::mt19937_64 random(7);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());

    Violations violations;
    std::map<std::string, std::map<std::uint32_t, std::uint64_t>> results;
    Possible memTime(options.channel.memTime);
    Possible activity2(options.channel.active);
    std::uint16_t nextNumber = 1; // "Reader ON", the reader's first record
    std::uint64_t listed = 0;
    std::uint64_t listedBeforeRestart = 0;
    EmulatorSnapshot beforeRestart;
    // What the old reader held, unlisted, when a power cut took its memory.
    std::uint64_t unlistedAtCut = 0;
    bool restarted = false;
    std::optional<std::uint16_t> lastListed;
    Clock::duration slowest{};
    const long restartAt = calls_ / 2;
    const auto started_at = Clock::now();
    const auto cap = started_at + std::chrono::seconds(seconds_);
    const auto restartBy = started_at + std::chrono::seconds(seconds_) / 2;
    long restartedAt = -1;
    long made = 0;

    for (long call = 0; call < calls_; ++call) {
        // Never before the restart, however slow the calls were.
        if (restarted && Clock::now() > cap) {
            break;
        }
        if (!restarted && (call == restartAt || Clock::now() > restartBy)) {
            restartedAt = call;
            // A few the library has not asked for yet, so that the power cut finds some.
            reader.emulator().generate(5);
            listedBeforeRestart = listed;
            beforeRestart = reader.emulator().snapshot();
            if (memory == Memory::Lost) {
                const ReaderState kept = reader.emulator().state();
                const TransactionEntry* oldest = kept.memory().oldest();
                unlistedAtCut = beforeRestart.held -
                                (oldest != nullptr && lastListed == oldest->number ? 1 : 0);
            }
            reader.switchOff();
            // While it is off, nothing answers: a timeout and nothing else, the record untouched.
            for (int off = 0; off < 3; ++off) {
                TransactionRecord record{};
                record.number = 0xBEEF;
                const LinkCounters before = client.counters();
                const std::uint32_t code = client.askTransaction(1, &record);
                if (code != ZELKOR_EXCHANGE_TIMEOUT || record.number != 0xBEEF ||
                    client.counters().accepted != before.accepted) {
                    violations.add("a call to a switched-off reader did not time out cleanly",
                                   static_cast<std::uint64_t>(call));
                }
            }
            reader.switchOn(SoakFaults(20261217), memory);
            restarted = true;
            if (memory == Memory::Lost) {
                // A fresh memory numbers from 1 again: its "Reader ON" comes next.
                nextNumber = 1;
            }
        }
        if (call % 4 == 0) {
            reader.emulator().generate(1);
        }
        const KindInfo& info = kKinds[pick(random)];
        const LinkCounters before = client.counters();
        std::uint32_t code = 0;
        std::uint16_t word = 0;
        std::uint16_t words[4] = {};
        std::uint16_t value = 0;
        VersionBuffer version;
        TransactionRecord record{};
        SerialRecord serial;
        const auto start = Clock::now();
        switch (info.kind) {
        case Kind::Ask:
            code = client.askTransaction(1, &record);
            break;
        case Kind::GetMemTime:
            code = client.getChannelWord(Command::GetTagMemTime, 1, 1, &word);
            break;
        case Kind::SetMemTime:
            value = static_cast<std::uint16_t>(1 + call % 6000);
            code = client.setChannelWord(Command::SetTagMemTime, 1, 1, value);
            break;
        case Kind::GetVersion:
            code = client.getVersion(1, &version);
            break;
        case Kind::GetStat:
            code = client.getChannelsStat(1, &words[0], &words[1], &words[2], &words[3]);
            break;
        case Kind::SetActivity:
            value = static_cast<std::uint16_t>(call % 2);
            code = client.setChannelWord(Command::SetChannelActivity, 1, 2, value);
            break;
        case Kind::SetClock:
            code = client.setDateTime(1, 0x02090503, 0x07E80507);
            break;
        case Kind::RefusedChannel:
            code = client.getChannelWord(Command::GetTagMemTime, 1, 3, &word);
            break;
        case Kind::RefusedValue:
            code = client.setChannelWord(Command::SetTagMemTime, 1, 1, 60001);
            break;
        case Kind::UnknownToReader:
            code = client.readSerial(1, &serial);
            break;
        case Kind::MisfitAnswer:
            code = client.getChannelWord(Command::GetDumping, 1, 1, &word);
            break;
        }
        const Clock::duration elapsed = Clock::now() - start;
        ++made;
        slowest = std::max(slowest, elapsed);
        ++results[info.name][code];
        const LinkCounters& after = client.counters();
        const std::uint64_t taken = after.accepted - before.accepted;
        const std::uint64_t damaged = after.droppedChecksum - before.droppedChecksum;
        const auto at = static_cast<std::uint64_t>(call);

        if (elapsed > budget_.total() + kOverrunAllowance) {
            violations.add("a call ran past its budget", at);
        }
        // Each code only from its own cause, as the library's counters saw the exchange.
        if (code == info.cause) {
            if (taken != 1) {
                violations.add("a reader's verdict without exactly one answer taken", at);
            }
        } else if (code == ZELKOR_INVALID_CRC) {
            if (damaged == 0 || taken != 0) {
                violations.add("a checksum failure reported without a damaged answer", at);
            }
        } else if (code == ZELKOR_EXCHANGE_TIMEOUT) {
            if (damaged != 0 || taken != 0) {
                violations.add("a timeout reported although answers came", at);
            }
        } else {
            violations.add(std::string(info.name) + " gave code " + std::to_string(code), at);
        }

        // What failed sets may have left, and whether successful reads tell the truth.
        const bool done = code == ZELKOR_OK;
        switch (info.kind) {
        case Kind::SetMemTime:
            done ? memTime.setDone(value) : memTime.setUnsure(value);
            break;
        case Kind::SetActivity:
            done ? activity2.setDone(value) : activity2.setUnsure(value);
            break;
        case Kind::GetMemTime:
            if (done && !memTime.read(word)) {
                violations.add("a tag memory time that was never set", at);
            }
            break;
        case Kind::GetStat:
            if (done && (words[0] != options.channel.active || !activity2.read(words[1]) ||
                         words[3] != options.capacity)) {
                violations.add("channel words that do not match the reader", at);
            }
            break;
        case Kind::GetVersion:
            if (done &&
                std::string(reinterpret_cast<const char*>(version.bytes)) != options.version) {
                violations.add("a version text that is not the reader's", at);
            }
            break;
        case Kind::Ask:
            if (done && record.eventCode != 0) {
                if (record.number != nextNumber) {
                    violations.add(record.number == static_cast<std::uint16_t>(nextNumber - 1)
                                       ? "a transaction listed twice"
                                       : "a transaction skipped",
                                   at);
                }
                if (!IsRecordedEvent(record.eventCode) || record.channel > 2) {
                    violations.add("a transaction the reader never made", at);
                }
                nextNumber = static_cast<std::uint16_t>(record.number + 1);
                lastListed = record.number;
                ++listed;
            }
            break;
        default:
            break;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - started_at).count();
    // A few the library has not asked for yet, so that the reader holds some at the end.
    reader.emulator().generate(7);

    // Exactly once: each transaction the reader made was listed, or the reader holds it still.
    // The last one listed stays in the reader until the next ask acknowledges it.
    const EmulatorSnapshot end = reader.emulator().snapshot();
    const ReaderState state = reader.emulator().state();
    const TransactionEntry* oldest = state.memory().oldest();
    const std::uint64_t heldUnlisted =
        end.held - (oldest != nullptr && lastListed == oldest->number ? 1 : 0);

    std::ostringstream report;
    report << "fault soak: " << made << " of " << calls_ << " calls in " << wall << " s"
           << (made < calls_ ? " (stopped by the time cap)" : "") << ", slowest call "
           << std::chrono::duration<double, std::milli>(slowest).count() << " ms (budget "
           << budget_.total().count() << " ms), reader switched off and on again at call "
           << restartedAt << (restartedAt == restartAt ? " (half the calls)" : " (half the time)")
           << (memory == Memory::Lost ? ", coming back with a fresh memory" : ", memory kept")
           << "\n";
    for (const auto& [name, codes] : results) {
        report << "  " << name << ":";
        for (const auto& [code, count] : codes) {
            report << " code " << code << " x" << count;
        }
        report << "\n";
    }
    const LinkCounters& link = client.counters();
    report << "  library: sent " << link.sent << ", accepted " << link.accepted << ", damaged "
           << link.droppedChecksum << ", late or repeated " << link.skippedNotForUs
           << ", bad frames " << link.droppedBadFrame << ", foreign " << link.droppedSender << "\n";
    using Counts = std::pair<const char*, const EmulatorSnapshot*>;
    for (const auto& [when, counts] : {Counts{"before", &beforeRestart}, Counts{"after", &end}}) {
        report << "  reader " << when << " the restart: requests " << counts->requests
               << ", repeats " << counts->repeats << ", answers " << counts->answers
               << ", damaged requests " << counts->damaged << "\n";
    }
    report << "  transactions: generated " << end.recorded << " = listed " << listed << " ("
           << listedBeforeRestart << " before the restart, " << listed - listedBeforeRestart
           << " after) + held unlisted " << heldUnlisted << " + lost with the reader's memory "
           << unlistedAtCut << " (the reader counts " << end.forgotten
           << " forgotten, the last one listed among them if it was not yet acknowledged); lost "
              "to a full memory "
           << end.lost << "\n";
    for (const std::string& example : violations.examples) {
        report << "  VIOLATION " << example << "\n";
    }
    std::printf("%s", report.str().c_str());

    EXPECT_EQ(violations.total(), 0u);
    EXPECT_EQ(end.recorded, listed + heldUnlisted + unlistedAtCut);
    EXPECT_EQ(end.lost, 0u);
    EXPECT_EQ(end.forgotten, memory == Memory::Lost ? beforeRestart.held : 0u);
    EXPECT_GT(listedBeforeRestart, 0u);
    EXPECT_GT(listed, listedBeforeRestart);
    if (memory == Memory::Lost) {
        // Every transaction the new reader recorded, its "Reader ON" first, listed or held.
        EXPECT_EQ(end.recorded - beforeRestart.recorded,
                  listed - listedBeforeRestart + heldUnlisted);
    }
    // Every cause was met, so each code above was checked at least once.
    for (const KindInfo& info : kKinds) {
        EXPECT_GT(results[info.name][info.cause], 0u) << info.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Soak, FaultSoak, testing::Values(Memory::Kept, Memory::Lost),
                         [](const testing::TestParamInfo<Memory>& info) {
                             return info.param == Memory::Kept ? "MemoryKept" : "MemoryLost";
                         });

// The soak's reordering is real: answers held back a random time arrive after later ones, and
// none is lost on the way.
TEST(SoakFaults, LateAnswersArriveOutOfOrderAndAllArrive) {
    EmulatorOptions options = QuietOptions(kReaderAddress);
    options.faults.late = 0.5;
    options.faults.lateBy = 40ms;
    RunningEmulator reader(options);
    ScriptedPeer server(kServerAddress);
    constexpr std::uint16_t kRequests = 20;
    for (std::uint16_t sequence = 0; sequence < kRequests; ++sequence) {
        Frame request;
        request.command = static_cast<std::uint8_t>(Command::GetVersionStr);
        request.sequence = sequence;
        server.send(reader.endpoint(), EncodeFrame(request));
    }
    std::vector<std::uint16_t> order;
    Datagram datagram;
    while (order.size() < kRequests && server.socket().receive(5s, datagram)) {
        Frame answer;
        ASSERT_EQ(DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), answer), Verdict::Ok);
        order.push_back(answer.sequence);
    }
    ASSERT_EQ(order.size(), kRequests);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    std::sort(order.begin(), order.end());
    for (std::uint16_t sequence = 0; sequence < kRequests; ++sequence) {
        EXPECT_EQ(order[sequence], sequence);
    }
}

// Switched off and on, the reader keeps its memory and its identity, so the library goes on
// where it was; the power-up is a transaction of its own.
TEST(SoakFaults, AReaderSwitchedOffAndOnKeepsItsMemory) {
    RunningEmulator reader(QuietOptions(kReaderAddress));
    const CallBudget budget{3, 100ms};
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& client = *started.session;
    reader.emulator().generate(2);
    TransactionRecord record{};
    ASSERT_EQ(client.askTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), event::ReaderOn);
    const EmulatorSnapshot before = reader.emulator().snapshot();

    reader.switchOff();
    reader.switchOn(FaultSettings{});
    const EmulatorSnapshot after = reader.emulator().snapshot();
    EXPECT_EQ(after.held, before.held + 1);
    EXPECT_EQ(after.recorded, before.recorded + 1);

    // A new start greets the same reader, so what was listed is not listed again.
    ASSERT_EQ(client.start(1, LinkSettings{reader.endpoint().port, budget}), 0u);
    std::vector<std::uint16_t> events;
    for (int ask = 0; ask < 4; ++ask) {
        ASSERT_EQ(client.askTransaction(1, &record), 0u);
        events.push_back(Value(record.eventCode));
    }
    EXPECT_EQ(events, (std::vector<std::uint16_t>{event::CarSensorOn, event::NewTagFound,
                                                  event::ReaderOn, 0}));
}

// A reader that comes back from a power cut with a fresh memory numbers its records from 1
// again, under a new session. Whatever the library took from the old reader, its next ask hands
// over the new reader's first record, "Reader ON", and then the rest in order, without a new
// DllStart; nothing the new reader recorded is taken away unseen.
struct RestartCase {
    const char* name;
    int listedBefore;  // records the library took from the old reader, "Reader ON" first
    int heldUnlisted;  // records the old reader still held, never listed, at the power cut
                       // (with listedBefore, at least 1)
    int recordedAfter; // events the new reader records after its "Reader ON"
};

class ReaderRestart : public testing::TestWithParam<RestartCase> {};

TEST_P(ReaderRestart, NextAskHandsOverTheNewReadersFirstRecord) {
    const RestartCase& c = GetParam();
    constexpr std::uint16_t kReaderOn = 0x3103;
    RunningEmulator reader(QuietOptions(kReaderAddress));
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, {3, 200ms});
    ASSERT_EQ(started.startCode, 0u);
    ReaderClient& client = *started.session;
    // "Reader ON" is there already; the rest are generated.
    reader.emulator().generate(static_cast<std::size_t>(c.listedBefore + c.heldUnlisted - 1));
    TransactionRecord record{};
    for (int number = 1; number <= c.listedBefore; ++number) {
        ASSERT_EQ(client.askTransaction(1, &record), 0u);
        ASSERT_EQ(Value(record.number), number);
    }

    reader.switchOff();
    reader.switchOn(FaultSettings{}, Memory::Lost);
    reader.emulator().generate(static_cast<std::size_t>(c.recordedAfter));

    ASSERT_EQ(client.askTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), kReaderOn);
    EXPECT_EQ(Value(record.number), 1);
    for (int number = 2; number <= 1 + c.recordedAfter; ++number) {
        ASSERT_EQ(client.askTransaction(1, &record), 0u);
        EXPECT_EQ(Value(record.number), number);
        EXPECT_NE(Value(record.eventCode), 0);
    }
    ASSERT_EQ(client.askTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), 0) << "nothing more than the new reader recorded";
    const EmulatorSnapshot after = reader.emulator().snapshot();
    EXPECT_EQ(after.held, 0u);
    // The old reader's records that its memory took with it: the last one listed (never
    // acknowledged) and those not listed at all.
    const int lastListedHeld = c.listedBefore > 0 ? 1 : 0;
    EXPECT_EQ(after.forgotten, static_cast<std::uint64_t>(lastListedHeld + c.heldUnlisted));
}

INSTANTIATE_TEST_SUITE_P(Soak, ReaderRestart,
                         testing::Values(RestartCase{"ReaderOnListedNothingAfter", 1, 0, 0},
                                         RestartCase{"ReaderOnListedEventsAfter", 1, 0, 3},
                                         RestartCase{"ReaderOnListedOthersHeld", 1, 2, 2},
                                         RestartCase{"SeveralListed", 4, 0, 2},
                                         RestartCase{"MoreListedThanTheNewReaderRecords", 6, 1, 3},
                                         RestartCase{"NothingListed", 0, 3, 1}),
                         [](const testing::TestParamInfo<RestartCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace zelkor::hardening
