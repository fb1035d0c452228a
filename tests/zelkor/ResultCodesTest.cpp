// Every result code of the library from its real cause: a refused argument, a command the
// reader does not know, damaged answers, silence, a library that does not run, a payload that
// does not fit; and which failures of DllStart leave the library not running.
#include "LibraryFixture.h"
#include "tests/support/ScriptedPeer.h"
#include "zelkor/client/ReaderLink.h"

#include <cstring>
#include <optional>
#include <string>

namespace zelkor::test {
namespace {

using Call = std::uint32_t (*)();

struct CodeCase {
    const char* name;
    Call call;
    std::uint32_t code;
    std::optional<Command> failing = std::nullopt; // --fail COMMAND=CODE on the emulator
    ForcedFailure failure = ForcedFailure::RefuseArgument;
};

std::uint16_t g_word;
VersionBuffer g_version;
SerialRecord g_serial;
TransactionRecord g_record;

const CodeCase kCodes[] = {
    // 1: the reader refused an argument, or the caller passed a null pointer.
    {"channel_0", [] { return GetDumping(1, 0, &g_word); }, 1},
    {"channel_3", [] { return GetTagMemTime(1, 3, &g_word); }, 1},
    {"set_channel_3", [] { return SetDumping(1, 3, 1); }, 1},
    {"channel_beyond_a_byte", [] { return SetChannelActivity(1, 0x101, 1); }, 1},
    {"activity_2", [] { return SetChannelActivity(1, 1, 2); }, 1},
    {"memtime_60001", [] { return SetTagMemTime(1, 2, 60001); }, 1},
    {"dumping_256", [] { return SetDumping(1, 1, 256); }, 1},
    {"date_31_april", [] { return SetDateTime(1, 0x020C0000, 0x07E8041F); }, 1},
    {"date_29_february_2023", [] { return SetDateTime(1, 0x020C0000, 0x07E7021D); }, 1},
    {"year_0", [] { return SetDateTime(1, 0x020C0000, 0x00000101); }, 1},
    {"weekday_0", [] { return SetDateTime(1, 0x000C0000, 0x07E8030F); }, 1},
    {"weekday_8", [] { return SetDateTime(1, 0x080C0000, 0x07E8030F); }, 1},
    {"hour_24", [] { return SetDateTime(1, 0x02180000, 0x07E8030F); }, 1},
    {"null_version", [] { return GetVersionStr(1, nullptr); }, 1},
    {"null_serial", [] { return ReadSerial(1, nullptr); }, 1},
    {"null_fourth_word", [] { return GetRfChannelsStat(1, &g_word, &g_word, &g_word, nullptr); },
     1},
    {"null_memtime", [] { return GetTagMemTime(1, 1, nullptr); }, 1},
    {"null_dumping", [] { return GetDumping(1, 2, nullptr); }, 1},
    {"null_record", [] { return AskTransaction(1, nullptr); }, 1},
    {"first_argument_0", [] { return ClearTransactions(0); }, 1},
    {"first_argument_2", [] { return GetVersionStr(2, &g_version); }, 1},
    {"reader_refuses", [] { return ReadSerial(1, &g_serial); }, 1, Command::ReadSerial,
     ForcedFailure::RefuseArgument},
    // 2: the reader does not know the command.
    {"unknown_get", [] { return GetDumping(1, 1, &g_word); }, 2, Command::GetDumping,
     ForcedFailure::UnknownCommand},
    {"unknown_clear", [] { return ClearTransactions(1); }, 2, Command::ClearTransactions,
     ForcedFailure::UnknownCommand},
    // 3: the only answers failed their checksum.
    {"damaged_version", [] { return GetVersionStr(1, &g_version); }, 3, Command::GetVersionStr,
     ForcedFailure::DamagedAnswer},
    {"damaged_ask", [] { return AskTransaction(1, &g_record); }, 3, Command::AskTransaction,
     ForcedFailure::DamagedAnswer},
    // 4: no answer.
    {"silent_set_date", [] { return SetDateTime(1, 0x060E0509, 0x07E8030F); }, 4,
     Command::SetDateTime, ForcedFailure::NoAnswer},
    {"silent_memtime", [] { return SetTagMemTime(1, 1, 5); }, 4, Command::SetTagMemTime,
     ForcedFailure::NoAnswer},
    // 6: a well-formed answer whose payload does not fit.
    {"misfit_stat", [] { return GetRfChannelsStat(1, &g_word, &g_word, &g_word, &g_word); }, 6,
     Command::GetRfChannelsStat, ForcedFailure::MisfitPayload},
    {"misfit_serial", [] { return ReadSerial(1, &g_serial); }, 6, Command::ReadSerial,
     ForcedFailure::MisfitPayload},
    {"misfit_set", [] { return SetChannelActivity(1, 1, 0); }, 6, Command::SetChannelActivity,
     ForcedFailure::MisfitPayload},
};

// Tries that end in an answer are long, so that a busy machine cannot turn them into timeouts;
// where no answer is to come they are shorter, to keep the test quick.
constexpr int kAnsweredTryMs = 1000;
constexpr int kSilentTryMs = 400;

class ResultCode : public LibraryTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ResultCode, ComesFromItsCause) {
    EmulatorOptions options = QuietOptions();
    if (GetParam().failing) {
        options.faults.fail[*GetParam().failing] = GetParam().failure;
    }
    Start(options, 2, GetParam().code == 4 ? kSilentTryMs : kAnsweredTryMs);
    EXPECT_EQ(GetParam().call(), GetParam().code);
    // A failed call leaves the library running and able to go on.
    EXPECT_NE(DllStarted(), 0u);
    std::uint16_t memTime = 0;
    if (GetParam().failing != Command::GetTagMemTime) {
        EXPECT_EQ(GetTagMemTime(1, 1, &memTime), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, ResultCode, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryTest, FailedCallsLeaveTheCallersRecordsAsTheyWere) {
    EmulatorOptions options = QuietOptions();
    for (Command command : {Command::GetVersionStr, Command::ReadSerial, Command::GetRfChannelsStat,
                            Command::GetTagMemTime, Command::GetDumping, Command::AskTransaction}) {
        options.faults.fail[command] = ForcedFailure::MisfitPayload;
    }
    Start(options, 1, kAnsweredTryMs);
    VersionBuffer version;
    SerialRecord serial;
    TransactionRecord record;
    std::uint16_t words[6];
    std::memset(&version, 0xAA, sizeof version);
    std::memset(&serial, 0xAA, sizeof serial);
    std::memset(&record, 0xAA, sizeof record);
    std::memset(words, 0xAA, sizeof words);
    EXPECT_EQ(GetVersionStr(1, &version), 6u);
    EXPECT_EQ(ReadSerial(1, &serial), 6u);
    EXPECT_EQ(AskTransaction(1, &record), 6u);
    EXPECT_EQ(GetRfChannelsStat(1, &words[0], &words[1], &words[2], &words[3]), 6u);
    EXPECT_EQ(GetTagMemTime(1, 1, &words[4]), 6u);
    EXPECT_EQ(GetDumping(1, 2, &words[5]), 6u);
    const auto untouched = [](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0xAA) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(untouched(&version, sizeof version));
    EXPECT_TRUE(untouched(&serial, sizeof serial));
    EXPECT_TRUE(untouched(&record, sizeof record));
    EXPECT_TRUE(untouched(words, sizeof words));
}

TEST(LibraryUnknownCommand, ReaderThatDoesNotKnowACommandCodeAnswers2) {
    RunningEmulator emulator(QuietOptions());
    ReaderLink link;
    ASSERT_EQ(
        link.open({kLoopbackServer, 0}, emulator.endpoint(), {1, std::chrono::milliseconds(500)}),
        0u);
    Bytes answer;
    EXPECT_EQ(link.exchange(static_cast<Command>(kLastCommand + 1), {}, answer), 2u);
    EXPECT_EQ(link.exchange(static_cast<Command>(0xFF), {}, answer), 2u);
    EXPECT_EQ(link.exchange(Command::GetVersionStr, {}, answer), 0u);
}

// The eleven reader calls, each of which returns 5 while the library does not run.
struct ReaderCall {
    const char* name;
    Call call;
};

const ReaderCall kReaderCalls[] = {
    {"GetVersionStr", [] { return GetVersionStr(1, &g_version); }},
    {"ReadSerial", [] { return ReadSerial(1, &g_serial); }},
    {"SetDateTime", [] { return SetDateTime(1, 0x060E0509, 0x07E8030F); }},
    {"GetRfChannelsStat", [] { return GetRfChannelsStat(1, &g_word, &g_word, &g_word, &g_word); }},
    {"SetChannelActivity", [] { return SetChannelActivity(1, 1, 1); }},
    {"GetTagMemTime", [] { return GetTagMemTime(1, 1, &g_word); }},
    {"SetTagMemTime", [] { return SetTagMemTime(1, 1, 30); }},
    {"GetDumping", [] { return GetDumping(1, 1, &g_word); }},
    {"SetDumping", [] { return SetDumping(1, 1, 0); }},
    {"AskTransaction", [] { return AskTransaction(1, &g_record); }},
    {"ClearTransactions", [] { return ClearTransactions(1); }},
};

class NotRunning : public LibraryTest, public ::testing::WithParamInterface<ReaderCall> {};

TEST_P(NotRunning, ReaderCallReturns5BeforeStartAndAfterStop) {
    EXPECT_EQ(DllStarted(), 0u);
    EXPECT_EQ(GetParam().call(), 5u);
    Start(QuietOptions());
    EXPECT_NE(GetParam().call(), 5u);
    DllStop();
    // The greeting and the one call while running; a transaction taken is acknowledged at the
    // stop. Nothing once stopped.
    const bool tookTransaction =
        std::string(GetParam().name) == "AskTransaction" && g_record.eventCode != 0;
    const std::uint64_t sent = emulator().snapshot().requests;
    EXPECT_EQ(sent, tookTransaction ? 3u : 2u);
    EXPECT_EQ(GetParam().call(), 5u);
    EXPECT_EQ(emulator().snapshot().requests, sent);
}

INSTANTIATE_TEST_SUITE_P(Library, NotRunning, ::testing::ValuesIn(kReaderCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// A start that must fail: what the library is pointed at, and the code DllStart returns.
struct StartCase {
    const char* name;
    std::uint32_t code;
    std::uint32_t server;                                 // the host address given to the library
    std::optional<ForcedFailure> greeting = std::nullopt; // how the reader answers the greeting
    bool readerPresent = true;         // an emulator listens at the reader address
    std::uint64_t ignoredByReader = 0; // datagrams the emulator must have ignored
    std::uint32_t startArgument = 1;
};

const StartCase kFailedStarts[] = {
    {"greeting_unanswered", 4, kLoopbackServer, ForcedFailure::NoAnswer},
    {"greeting_damaged", 3, kLoopbackServer, ForcedFailure::DamagedAnswer},
    {"greeting_misfit", 6, kLoopbackServer, ForcedFailure::MisfitPayload},
    {"greeting_refused", 1, kLoopbackServer, ForcedFailure::RefuseArgument},
    {"no_reader_at_the_address", 4, kLoopbackServer, std::nullopt, false},
    // The reader answers only the server it was set up with.
    {"host_not_the_readers_server", 4, Loopback(73), std::nullopt, true, 2},
    // Bound to, never sent to: the bind fails, so nothing leaves.
    {"host_not_on_this_machine", 5, 0xC0000201 /* 192.0.2.1 */},
    {"start_argument_0", 1, kLoopbackServer, std::nullopt, true, 0, 0},
};

class FailedStart : public LibraryTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FailedStart, LeavesTheLibraryNotRunning) {
    const StartCase& c = GetParam();
    EmulatorOptions options = QuietOptions(Loopback(203));
    if (c.greeting) {
        options.faults.fail[Command::Hello] = *c.greeting;
    }
    const int tryMs = c.code == 4 ? kSilentTryMs : kAnsweredTryMs;
    if (c.readerPresent) {
        RunEmulator(options, 2, tryMs);
    } else {
        // An address of its own, so that no other test's reader can take the free port.
        const std::uint32_t nobody = Loopback(209);
        SetLinkEnvironment(FreePort(nobody), 2, tryMs);
        SetReaderIp(nobody);
    }
    SetServerIp(c.server);
    EXPECT_EQ(DllStart(c.startArgument), c.code);
    EXPECT_EQ(DllStarted(), 0u);
    EXPECT_EQ(kReaderCalls[0].call(), 5u);
    if (c.readerPresent) {
        // The emulator may still be reading the last try's request when the call gives up.
        WaitUntil([&] { return emulator().snapshot().ignored >= c.ignoredByReader; });
        const EmulatorSnapshot state = emulator().snapshot();
        EXPECT_EQ(state.ignored, c.ignoredByReader);
        if (c.code == 5 || c.startArgument != 1) {
            EXPECT_EQ(state.requests, 0u) << "nothing was sent";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Library, FailedStart, ::testing::ValuesIn(kFailedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryTest, FailedRestartStopsTheRunningLibrary) {
    Start(QuietOptions());
    SetServerIp(0xC0000201);
    EXPECT_EQ(DllStart(1), 5u);
    EXPECT_EQ(DllStarted(), 0u);
}

} // namespace
} // namespace zelkor::test
