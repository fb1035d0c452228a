// zelkor-ctl as a shell runs it, against zelkor-emu on loopback.
#include "testsupport/CtlProcesses.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <regex>
#include <sstream>
#include <thread>

namespace zelkor::ctltest {
namespace {

using Args = std::vector<std::string>;

std::vector<std::string> Join(Args first, const Args& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The emulator's identity and settings for the output tables.
const Args kKnownReader{
    "--rate",    "0",  "--version", "ZR test 1.0", "--serial", "1027000BC0501F000000000000000000",
    "--memtime", "35", "--dumping", "40"};

// ---- every command's output ----

struct OutputCase {
    const char* name;
    std::vector<Args> setup; // commands run first, each must succeed
    Args command;
    const char* expected; // a regular expression for the whole standard output
};

const OutputCase kOutputs[] = {
    {"info", {}, {"info"}, "version: ZR test 1.0\nserial: 1F110-0B-002710\n"},
    {"info_json",
     {},
     {"--json", "info"},
     R"(\{"serial":"1F110-0B-002710","version":"ZR test 1.0"\}\n)"},
    {"settings",
     {},
     {"settings"},
     "channel  active  memtime  dumping\n1        1       35       40\n2        1       35       "
     "40\n"},
    {"settings_json",
     {},
     {"settings", "--json"},
     R"(\{"channels":\[\{"active":1,"channel":1,"dumping":40,"memtime":35\},)"
     R"(\{"active":1,"channel":2,"dumping":40,"memtime":35\}\]\}\n)"},
    {"configure",
     {},
     {"configure", "--channel", "2", "--active", "0", "--memtime", "50"},
     "channel  active  memtime  dumping\n2        0       50       40\n"},
    {"configure_json",
     {},
     {"--json", "configure", "--channel", "1", "--dumping", "255"},
     R"(\{"active":1,"channel":1,"dumping":255,"memtime":35\}\n)"},
    {"settings_after_configure",
     {{"configure", "--channel", "2", "--active", "0", "--memtime", "60000", "--dumping", "0"}},
     {"settings"},
     "channel  active  memtime  dumping\n1        1       35       40\n2        0       60000    "
     "0\n"},
    {"set_clock_at",
     {},
     {"set-clock", "--at", "2024-03-15 14:05:09"},
     "clock set: 2024-03-15 14:05:09\n"},
    {"set_clock_at_json",
     {},
     {"--json", "set-clock", "--at", "2024-02-29 23:59:59"},
     R"(\{"clock":"2024-02-29T23:59:59"\}\n)"},
    {"set_clock_now", {}, {"set-clock"}, R"(clock set: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)"},
    {"clear", {}, {"clear"}, "transactions cleared\n"},
    {"clear_json", {}, {"clear", "--json"}, R"(\{"cleared":true\}\n)"},
    {"audit",
     {{"set-clock", "--at", "2024-05-07 09:05:03"}, {"clear"}},
     {"audit"},
     "0\t07-05-24 09:05:\\d\\d\t\tStack cleared\n"},
    {"audit_json",
     {{"set-clock", "--at", "2024-05-07 09:05:03"}, {"clear"}},
     {"audit", "--json"},
     R"(\{"channel":0,"day":7,"event":12302,"hour":9,"minute":5,"month":5,"second":\d+,)"
     R"("tag":null,"text":"Stack cleared","time":"2024-05-07T09:05:\d\d","year":2024\}\n)"},
    {"audit_clear_first",
     {{"set-clock", "--at", "1999-12-31 23:59:08"}},
     {"audit", "--clear-first"},
     "0\t31-12-99 23:59:\\d\\d\t\tStack cleared\n"},
    {"audit_empty", {{"clear"}, {"audit"}}, {"audit"}, ""},
};

class CtlOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CtlOutput, IsTheExpectedText) {
    const OutputCase& c = GetParam();
    EmulatorProcess emulator("127.0.0.161", kKnownReader);
    for (const Args& step : c.setup) {
        const CtlResult result = RunCtl(Join(Addresses(emulator), step), emulator.port());
        ASSERT_EQ(result.status, 0) << step.front() << ": " << result.err;
    }
    const CtlResult result = RunCtl(Join(Addresses(emulator), c.command), emulator.port());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::regex_match(result.out, std::regex(c.expected))) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlOutput, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Generated traffic followed until 16 transactions are listed, as the wizard's rows (channel,
// date and time, tag, event) or as JSON lines with the raw fields.
struct FollowCase {
    const char* name;
    Args options;       // before the command
    const char* row;    // a regular expression for every line
    const char* first;  // for the first line: the reader's own first event
    const char* tagged; // for a line with a tag, of which there is at least one
};

const FollowCase kFollows[] = {
    {"text",
     {},
     R"([012]\t\d\d-\d\d-\d\d \d\d:\d\d:\d\d\t(0x[0-9A-F]{8})?\t[A-Za-z ]+)",
     R"(0\t[^\t]+\t\tReader ON)",
     R"([12]\t[^\t]+\t0x[0-9A-F]{8}\tNew tag found)"},
    {"json",
     {"--json"},
     R"(\{"channel":[012],"day":\d+,"event":\d+,"hour":\d+,"minute":\d+,"month":\d+,)"
     R"("second":\d+,"tag":(null|\d+),"text":"[A-Za-z ]+","time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d",)"
     R"("year":\d{4}\})",
     R"(\{"channel":0,.*"tag":null,"text":"Reader ON",.*)",
     R"(\{"channel":[12],.*"tag":\d+,"text":"New tag found",.*)"},
};

class CtlFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(CtlFollow, ListsGeneratedTraffic) {
    const FollowCase& c = GetParam();
    EmulatorProcess emulator("127.0.0.162", {"--rate", "200"});
    const CtlResult result =
        RunCtl(Join(Join(Addresses(emulator), c.options), {"audit", "--follow", "--count", "16"}),
               emulator.port());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 16u) << result.out;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.first))) << lines[0];
    int tags = 0;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, std::regex(c.row))) << line;
        tags += std::regex_match(line, std::regex(c.tagged)) ? 1 : 0;
    }
    EXPECT_GE(tags, 1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlFollow, ::testing::ValuesIn(kFollows),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty reader is asked at most five times a second: with --follow the program pauses
// 200 ms after every empty ask. Load on the machine only makes it ask less often. And it goes on
// asking: after the greeting, the ask that took "Reader ON" and the first empty ask, another.
TEST(CtlAudit, FollowPausesBetweenEmptyAsksAndAsksAgain) {
    constexpr long kAskAfterAnEmptyOne = 4;
    EmulatorProcess emulator("127.0.0.172", {"--rate", "0"});
    const auto begin = std::chrono::steady_clock::now();
    CtlProcess follow(Join(Addresses(emulator), {"audit", "--follow"}), emulator.port());
    EXPECT_NE(follow.readLine().find("Reader ON"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A busy machine may hold the program back past the second: wait for that ask a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::stol(emulator.state().at("requests")) < kAskAfterAnEmptyOne &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    follow.signal(SIGINT);
    EXPECT_EQ(follow.readRest(), "");
    EXPECT_EQ(follow.wait(), 0);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    const auto state = emulator.stop();
    // The greeting, the ask that took "Reader ON", then one empty ask per pause begun.
    const long most = 2 + 1 + elapsed.count() / 200;
    EXPECT_LE(std::stol(state.at("requests")), most) << elapsed.count() << " ms";
    EXPECT_GE(std::stol(state.at("requests")), kAskAfterAnEmptyOne)
        << "no ask after the first empty one";
}

// ---- configure, seen from the reader ----

struct ConfigureCase {
    const char* name;
    Args options;
    std::map<std::string, std::string> expected; // state keys after the write
};

const ConfigureCase kConfigures[] = {
    {"inactive_1", {"--channel", "1", "--active", "0"}, {{"active1", "0"}, {"active2", "1"}}},
    {"memtime_2_highest",
     {"--channel", "2", "--memtime", "60000"},
     {{"memtime1", "30"}, {"memtime2", "60000"}}},
    {"dumping_1_highest",
     {"--channel", "1", "--dumping", "255"},
     {{"dumping1", "255"}, {"dumping2", "0"}}},
    {"all_three_2",
     {"--channel", "2", "--active", "0", "--memtime", "0", "--dumping", "31"},
     {{"active1", "1"}, {"active2", "0"}, {"memtime2", "0"}, {"dumping2", "31"}}},
};

class CtlConfigure : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(CtlConfigure, ReachesTheReader) {
    EmulatorProcess emulator("127.0.0.164", {"--rate", "0"});
    const CtlResult result =
        RunCtl(Join(Join(Addresses(emulator), {"configure"}), GetParam().options), emulator.port());
    ASSERT_EQ(result.status, 0) << result.err;
    const auto state = emulator.stop();
    for (const auto& [key, value] : GetParam().expected) {
        EXPECT_EQ(state.at(key), value) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlConfigure, ::testing::ValuesIn(kConfigures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CtlConfigure, ValueTheReaderHoldsButWouldNotTakeIsLeftAlone) {
    // The emulator may start with a memory time the reader lets nobody set; changing the
    // dumping must not try to write it back.
    EmulatorProcess emulator("127.0.0.164", {"--rate", "0", "--memtime", "65535"});
    const CtlResult result =
        RunCtl(Join(Addresses(emulator), {"configure", "--channel", "1", "--dumping", "3"}),
               emulator.port());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Lines(result.out).at(1), "1        1       65535    3");
    const auto state = emulator.stop();
    EXPECT_EQ(state.at("dumping1"), "3");
    EXPECT_EQ(state.at("memtime1"), "65535");
}

TEST(CtlSetClock, SetsTheReadersClock) {
    EmulatorProcess emulator("127.0.0.165", {"--rate", "0"});
    ASSERT_EQ(RunCtl(Join(Addresses(emulator), {"set-clock", "--at", "2031-01-02 03:04:05"}),
                     emulator.port())
                  .status,
              0);
    const auto state = emulator.stop();
    EXPECT_EQ(state.at("clock").substr(0, 15), "2031-01-02 03:0") << state.at("clock");
}

// Without --at, the PC's time now. The reader's clock starts hours away from it (another zone),
// so only the set can bring it within a few seconds.
TEST(CtlSetClock, WithoutAtSetsThePCsTimeNow) {
    EmulatorProcess emulator("127.0.0.165", {"--rate", "0"}, {{"TZ", "EMU-5"}});
    const auto offset = [&emulator] {
        std::tm clock{};
        const std::string text = emulator.state().at("clock");
        std::istringstream(text) >> std::get_time(&clock, "%Y-%m-%d %H:%M:%S");
        // The PC's local time is UTC (kCtlZone), so the reader's clock reads as UTC.
        return std::abs(static_cast<long>(::timegm(&clock) - std::time(nullptr)));
    };
    ASSERT_GT(offset(), 3600) << "the reader's clock does not start away from the PC's";
    const CtlResult result = RunCtl(Join(Addresses(emulator), {"set-clock"}), emulator.port());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_LE(offset(), 5) << result.out;
}

// ---- the exit status from real causes ----

// What the emulator heard of the run.
enum class Heard {
    Requests,    // requests from the host it serves (answered, or not as --fail says)
    IgnoredOnly, // datagrams from a host it does not serve, and no request taken
    Nothing,     // not a datagram: the run spoke to another address
};

struct FailureCase {
    const char* name;
    Args emulatorFlags;
    Args command;
    int status;
    const char* message;
    const char* reader = nullptr; // --reader, when not the emulator's own address
    const char* host = "127.0.0.72";
    Heard heard = Heard::Requests;
};

const FailureCase kFailures[] = {
    {"settings_timeout",
     {"--fail", "GetTagMemTime=4"},
     {"settings"},
     4,
     "zelkor-ctl: GetTagMemTime: Exchange timeout\n"},
    {"info_refused",
     {"--fail", "GetVersionStr=1"},
     {"info"},
     1,
     "zelkor-ctl: GetVersionStr: Invalid parameter\n"},
    {"info_unknown_command",
     {"--fail", "ReadSerial=2"},
     {"info"},
     2,
     "zelkor-ctl: ReadSerial: Invalid command\n"},
    {"set_clock_damaged",
     {"--fail", "SetDateTime=3"},
     {"set-clock"},
     3,
     "zelkor-ctl: SetDateTime: Invalid CRC\n"},
    {"audit_no_valid_data",
     {"--fail", "AskTransaction=6"},
     {"audit"},
     6,
     "zelkor-ctl: AskTransaction: No valid data\n"},
    {"clear_no_valid_data",
     {"--fail", "ClearTransactions=6"},
     {"clear"},
     6,
     "zelkor-ctl: ClearTransactions: No valid data\n"},
    {"configure_write_refused",
     {"--fail", "SetDumping=1"},
     {"configure", "--channel", "2", "--dumping", "9"},
     1,
     "zelkor-ctl: SetDumping: Invalid parameter\n"},
    {"configure_read_fails_first",
     {"--fail", "GetDumping=2", "--fail", "SetTagMemTime=1"},
     {"configure", "--channel", "1", "--memtime", "90"},
     2,
     "zelkor-ctl: GetDumping: Invalid command\n"},
    {"greeting_timeout",
     {"--fail", "DllStart=4"},
     {"info"},
     4,
     "zelkor-ctl: DllStart: Exchange timeout\n"},
    // Nothing listens at 127.0.0.158 on this port: the greeting goes unanswered.
    {"silent_address_timeout",
     {},
     {"info"},
     4,
     "zelkor-ctl: DllStart: Exchange timeout\n",
     "127.0.0.158",
     "127.0.0.72",
     Heard::Nothing},
    // The reader hears the host and ignores it.
    {"host_not_served_timeout",
     {},
     {"info"},
     4,
     "zelkor-ctl: DllStart: Exchange timeout\n",
     nullptr,
     "127.0.0.73",
     Heard::IgnoredOnly},
};

class CtlFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CtlFailure, EndsWithTheFirstFailedCallsCode) {
    const FailureCase& c = GetParam();
    EmulatorProcess emulator("127.0.0.166", Join({"--rate", "0"}, c.emulatorFlags));
    const Args addresses{"--reader", c.reader != nullptr ? c.reader : emulator.address(), "--host",
                         c.host};
    const CtlResult result = RunCtl(Join(addresses, c.command), emulator.port());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    const auto state = emulator.stop();
    EXPECT_EQ(state.at("requests") != "0", c.heard == Heard::Requests) << state.at("requests");
    EXPECT_EQ(state.at("ignored") != "0", c.heard == Heard::IgnoredOnly) << state.at("ignored");
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CtlFailure, ConfigureWritesNothingWhenTheReadFails) {
    EmulatorProcess emulator("127.0.0.166", {"--rate", "0", "--fail", "GetDumping=2"});
    RunCtl(Join(Addresses(emulator), {"configure", "--channel", "1", "--memtime", "90"}),
           emulator.port());
    EXPECT_EQ(emulator.stop().at("memtime1"), "30");
}

// ---- usage errors: status 64, one line, nothing sent ----

struct UsageCase {
    const char* name;
    Args arguments; // "READER" stands for the emulator's address
    const char* says;
};

const UsageCase kUsages[] = {
    {"no_command", {"--reader", "READER", "--host", "127.0.0.72"}, "no command given"},
    {"unknown_command",
     {"--reader", "READER", "--host", "127.0.0.72", "status"},
     "unknown command 'status'"},
    {"no_reader", {"--host", "127.0.0.72", "info"}, "--reader"},
    {"no_host", {"--reader", "READER", "info"}, "--host"},
    {"group_above_255",
     {"--reader", "127.0.0.300", "--host", "127.0.0.72", "info"},
     "--reader: group 4 is 300"},
    {"host_group_above_255",
     {"--reader", "READER", "--host", "127.0.256.72", "info"},
     "--host: group 3 is 256"},
    {"three_groups", {"--reader", "127.0.0", "--host", "127.0.0.72", "info"}, "four groups"},
    {"letters",
     {"--reader", "127.0.0.x", "--host", "127.0.0.72", "info"},
     "'0x' is not a valid integer value"},
    {"channel_3",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "3", "--active", "1"},
     "--channel"},
    {"no_channel",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--active", "1"},
     "--channel"},
    {"active_2",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "1", "--active", "2"},
     "--active"},
    {"memtime_60001",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "1", "--memtime",
      "60001"},
     "--memtime"},
    {"memtime_text",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "1", "--memtime",
      "ten"},
     "--memtime"},
    {"dumping_256",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "2", "--dumping",
      "256"},
     "--dumping"},
    {"nothing_to_change",
     {"--reader", "READER", "--host", "127.0.0.72", "configure", "--channel", "2"},
     "nothing to change"},
    {"count_0", {"--reader", "READER", "--host", "127.0.0.72", "audit", "--count", "0"}, "--count"},
    {"impossible_date",
     {"--reader", "READER", "--host", "127.0.0.72", "set-clock", "--at", "2023-02-29 10:00:00"},
     "--at"},
    {"not_a_time",
     {"--reader", "READER", "--host", "127.0.0.72", "set-clock", "--at", "noon"},
     "--at"},
    {"option_of_another_command",
     {"--reader", "READER", "--host", "127.0.0.72", "info", "--follow"},
     "--follow"},
};

class CtlUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CtlUsage, EndsWith64AndSendsNothing) {
    EmulatorProcess emulator("127.0.0.169", {"--rate", "0"});
    Args arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        argument = argument == "READER" ? emulator.address() : argument;
    }
    const CtlResult result = RunCtl(arguments, emulator.port());
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("zelkor-ctl: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    const auto state = emulator.stop();
    EXPECT_EQ(state.at("requests"), "0");
    EXPECT_EQ(state.at("ignored"), "0");
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlUsage, ::testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- help for each command ----

struct HelpCase {
    const char* command; // empty: the program's own help
    const char* says;
};

const HelpCase kHelps[] = {
    {"", "Exit status"},        {"info", "108-17-00012A"},  {"set-clock", "--at"},
    {"settings", "tenth"},      {"configure", "--memtime"}, {"audit", "SIGINT"},
    {"clear", "Stack cleared"},
};

class CtlHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CtlHelp, ExplainsTheCommand) {
    Args arguments;
    if (*GetParam().command != '\0') {
        arguments.push_back(GetParam().command);
    }
    arguments.push_back("--help");
    // No address and no reader: help needs neither.
    const CtlResult result = RunCtl(arguments, 9);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(GetParam().says), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlHelp, ::testing::ValuesIn(kHelps), [](const auto& info) {
    std::string name = *info.param.command == '\0' ? "program" : info.param.command;
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
});

// ---- a backlog: each transaction once, and nothing lost on SIGINT ----

// A car at the gate goes on past the gate's switching off, one event a millisecond at the
// emulator's rate of 1000, at most seven events; while the memory is full they are lost. Once
// that time has passed on the clock, the emulator's next turn makes up every event due, and a
// state report asked for after it shows the traffic over.
void SettleTraffic(EmulatorProcess& emulator) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    emulator.state();
    emulator.state();
}

// An emulator whose memory has filled with `capacity` transactions and then stopped
// generating (both channels switched off), so the backlog is fixed.
std::unique_ptr<EmulatorProcess> ReaderWithBacklog(const std::string& address, int capacity,
                                                   const Args& flags = {}) {
    auto emulator = std::make_unique<EmulatorProcess>(
        address, Join({"--rate", "1000", "--capacity", std::to_string(capacity)}, flags));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (emulator->state().at("held") != std::to_string(capacity)) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the emulator's memory did not fill");
        }
    }
    for (const char* channel : {"1", "2"}) {
        const CtlResult off =
            RunCtl(Join(Addresses(*emulator), {"configure", "--channel", channel, "--active", "0"}),
                   emulator->port());
        if (off.status != 0) {
            throw std::runtime_error("cannot switch the channels off: " + off.err);
        }
    }
    SettleTraffic(*emulator);
    return emulator;
}

TEST(CtlBacklog, TwoRunsInARowListEachTransactionOnce) {
    constexpr int kHeld = 120;
    auto emulator = ReaderWithBacklog("127.0.0.170", kHeld);
    const CtlResult first =
        RunCtl(Join(Addresses(*emulator), {"audit", "--count", "40"}), emulator->port());
    ASSERT_EQ(first.status, 0) << first.err;
    const CtlResult second = RunCtl(Join(Addresses(*emulator), {"audit"}), emulator->port());
    ASSERT_EQ(second.status, 0) << second.err;
    const CtlResult third = RunCtl(Join(Addresses(*emulator), {"audit"}), emulator->port());
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(Lines(first.out).size(), 40u);
    EXPECT_EQ(Lines(second.out).size(), static_cast<std::size_t>(kHeld - 40))
        << "the first run's last transaction again: " << Lines(second.out).front();
    EXPECT_EQ(third.out, "");
    const auto state = emulator->stop();
    EXPECT_EQ(state.at("held"), "0");
    EXPECT_EQ(state.at("handed_over"), std::to_string(kHeld));
}

// A drained backlog's rows are held while the reader hands them over and shown together once it
// says it holds nothing more: a follow that goes on waiting shows them without ending.
TEST(CtlAudit, FollowShowsADrainedBacklogOnceTheReaderIsEmpty) {
    constexpr int kHeld = 12;
    auto emulator = ReaderWithBacklog("127.0.0.173", kHeld);
    CtlProcess follow(Join(Addresses(*emulator), {"audit", "--follow"}), emulator->port());
    std::string output;
    for (int i = 0; i < kHeld; ++i) {
        output += follow.readLine();
    }
    EXPECT_EQ(Lines(output).size(), static_cast<std::size_t>(kHeld));
    follow.signal(SIGINT);
    EXPECT_EQ(follow.readRest(), "");
    EXPECT_EQ(follow.wait(), 0);
}

class CtlStop : public ::testing::TestWithParam<int> {};

TEST_P(CtlStop, DuringABacklogLosesNothingFromTheOutput) {
    constexpr int kHeld = 300;
    // Late answers make the backlog take a while to drain, so the signal lands in the middle.
    auto emulator = ReaderWithBacklog("127.0.0.171", kHeld, {"--delay", "3"});
    CtlProcess follow(Join(Addresses(*emulator), {"audit", "--follow"}), emulator->port());
    std::string output;
    for (int i = 0; i < 20; ++i) {
        output += follow.readLine();
    }
    follow.signal(GetParam());
    output += follow.readRest();
    EXPECT_EQ(follow.wait(), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n') << "the last line is whole";
    const std::size_t listed = Lines(output).size();
    EXPECT_LT(listed, static_cast<std::size_t>(kHeld)) << "stopped in the middle of the backlog";
    const std::size_t handedOver = std::stoul(emulator->state().at("handed_over"));
    // Every transaction the reader let go of is in the output (the last one received is let
    // go of only once the library has acknowledged it).
    EXPECT_LE(handedOver, listed);
    EXPECT_GE(handedOver + 1, listed);
    // And the next run lists the rest: together nothing is missing.
    const CtlResult rest = RunCtl(Join(Addresses(*emulator), {"audit"}), emulator->port());
    ASSERT_EQ(rest.status, 0) << rest.err;
    EXPECT_GE(listed + Lines(rest.out).size(), static_cast<std::size_t>(kHeld));
    EXPECT_EQ(emulator->stop().at("held"), "0");
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlStop, ::testing::Values(SIGINT, SIGTERM), [](const auto& info) {
    return std::string(info.param == SIGINT ? "sigint" : "sigterm");
});

} // namespace
} // namespace zelkor::ctltest
