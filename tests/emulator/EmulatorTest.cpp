// The emulated reader on its own: its full-memory rule, repeats answered from its cache, its
// command line, and the program's start, ready line and clean end on a signal. Malformed requests
// are the hardening tests' bounds.
#include "convert/EventCodes.h"
#include "emulator/ReaderClock.h"
#include "emulator/TransactionMemory.h"
#include "tests/support/ReaderFacts.h"
#include "tests/support/RunningEmulator.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EmulatorSignals.h"
#include "zelkor/client/ReaderLink.h"
#include "zelkor/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zelkor::test {
namespace {

using std::chrono::milliseconds;

// The event codes the memory holds, oldest first.
std::vector<std::uint16_t> Held(TransactionMemory memory) {
    std::vector<std::uint16_t> codes;
    while (const TransactionEntry* oldest = memory.oldest()) {
        codes.push_back(oldest->eventCode);
        memory.acknowledge(oldest->number);
    }
    return codes;
}

constexpr std::uint16_t kEvent = event::GateIsOn; // any event of a passage
constexpr std::uint16_t kOverflow = fact::StackOverflow;

struct FullMemoryCase {
    const char* name;
    std::size_t capacity;
    std::size_t events;
    std::vector<std::uint16_t> held;
    std::uint64_t lost;
};

class FullMemory : public ::testing::TestWithParam<FullMemoryCase> {};

TEST_P(FullMemory, KeepsTheLastPlaceForStackOverflow) {
    const FullMemoryCase& c = GetParam();
    TransactionMemory memory(c.capacity);
    for (std::size_t i = 0; i < c.events; ++i) {
        memory.record({1, kEvent, static_cast<std::uint32_t>(i + 1)}, LocalDateTime{});
    }
    EXPECT_EQ(Held(memory), c.held);
    EXPECT_EQ(memory.lost(), c.lost);
    EXPECT_LE(memory.held(), std::max(c.capacity, TransactionMemory::kMinCapacity));
}

INSTANTIATE_TEST_SUITE_P(
    Emulator, FullMemory,
    ::testing::Values(FullMemoryCase{"room_left", 4, 2, {kEvent, kEvent}, 0},
                      FullMemoryCase{"one_short_of_full", 4, 3, {kEvent, kEvent, kEvent}, 0},
                      FullMemoryCase{"first_loss", 4, 4, {kEvent, kEvent, kEvent, kOverflow}, 1},
                      FullMemoryCase{
                          "further_losses", 4, 9, {kEvent, kEvent, kEvent, kOverflow}, 6},
                      FullMemoryCase{"smallest_memory", 1, 3, {kEvent, kOverflow}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Emulator, FullMemoryStoresAgainOnceRecordsWereTaken) {
    TransactionMemory memory(3);
    for (std::uint32_t tag = 1; tag <= 4; ++tag) {
        memory.record({2, kEvent, tag}, LocalDateTime{});
    }
    ASSERT_EQ(Held(memory), (std::vector<std::uint16_t>{kEvent, kEvent, kOverflow}));
    // Two taken: room for one more event, and the last place again for the overflow mark.
    ASSERT_TRUE(memory.acknowledge(memory.oldest()->number));
    ASSERT_TRUE(memory.acknowledge(memory.oldest()->number));
    memory.record({2, kEvent, 10}, LocalDateTime{});
    memory.record({2, kEvent, 11}, LocalDateTime{});
    EXPECT_EQ(Held(memory), (std::vector<std::uint16_t>{kOverflow, kEvent, kOverflow}));
    EXPECT_EQ(memory.lost(), 3u);
}

TEST(Emulator, AcknowledgeTakesOnlyTheOldestByItsNumber) {
    TransactionMemory memory(10);
    memory.record({1, kEvent, 1}, LocalDateTime{});
    memory.record({1, kEvent, 2}, LocalDateTime{});
    const std::uint16_t first = memory.oldest()->number;
    EXPECT_FALSE(memory.acknowledge(static_cast<std::uint16_t>(first + 1)));
    EXPECT_EQ(memory.held(), 2u);
    EXPECT_TRUE(memory.acknowledge(first));
    EXPECT_FALSE(memory.acknowledge(first)) << "a repeated acknowledgement takes nothing more";
    EXPECT_EQ(memory.held(), 1u);
    EXPECT_EQ(memory.oldest()->tag, 2u);
}

TEST(Emulator, ClearLeavesStackClearedOnly) {
    TransactionMemory memory(10);
    for (std::uint32_t tag = 1; tag <= 5; ++tag) {
        memory.record({1, kEvent, tag}, LocalDateTime{});
    }
    memory.clear(LocalDateTime{});
    EXPECT_EQ(Held(memory), std::vector<std::uint16_t>{fact::StackCleared});
}

TEST(Emulator, ClockRunsOnFromTheTimeLastSet) {
    using std::chrono::seconds;
    const ReaderClock::Clock::time_point start{};
    ReaderClock clock({2024, 3, 15, 14, 5, 9}, start);
    const LocalDateTime later = clock.now(start + seconds(61));
    EXPECT_EQ(later.minute, 6);
    EXPECT_EQ(later.second, 10);
    clock.set({2024, 12, 31, 23, 59, 59}, start + seconds(100));
    const LocalDateTime newYear = clock.now(start + seconds(101));
    EXPECT_EQ(newYear.year, 2025);
    EXPECT_EQ(newYear.month, 1);
    EXPECT_EQ(newYear.day, 1);
    EXPECT_EQ(newYear.hour, 0);
    EXPECT_EQ(newYear.second, 0);
}

// The same request bytes twice are one piece of work and two equal answers; a new sequence
// number is new work.
TEST(Emulator, RepeatedRequestIsAnsweredFromTheCacheWithoutDoingItAgain) {
    RunningEmulator emulator(QuietOptions(Loopback(220)));
    UdpSocket server;
    ASSERT_EQ(server.open({kLoopbackServer, 0}), 0);
    Frame clear;
    clear.command = static_cast<std::uint8_t>(Command::ClearTransactions);
    clear.sequence = 500;
    std::vector<Bytes> answers;
    for (std::uint16_t sequence : {500, 500, 501}) {
        clear.sequence = sequence;
        ASSERT_TRUE(server.sendTo(emulator.endpoint(), EncodeFrame(clear)));
        Datagram datagram;
        ASSERT_TRUE(server.receive(std::chrono::seconds(2), datagram));
        answers.push_back(datagram.bytes);
        if (sequence == 500 && answers.size() == 2) {
            EXPECT_EQ(answers[0], answers[1]);
            EXPECT_EQ(emulator.emulator().snapshot().clears, 1u);
            EXPECT_EQ(emulator.emulator().snapshot().repeats, 1u);
        }
    }
    EXPECT_EQ(emulator.emulator().snapshot().clears, 2u);
}

// The traffic ends after its count of events, whatever the rate: a walk that needs a few rows
// meets no new one while it reads them.
TEST(Emulator, TrafficEndsAfterItsCountOfEvents) {
    const std::uint64_t atStart =
        RunningEmulator(QuietOptions(Loopback(223))).emulator().snapshot().recorded;
    EmulatorOptions options = QuietOptions(Loopback(224));
    options.rate = 500;
    options.events = 3;
    RunningEmulator emulator(options);
    const auto recorded = [&] { return emulator.emulator().snapshot().recorded - atStart; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorded() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_EQ(recorded(), 3u);
    // Fifty periods more: the rate alone would have recorded fifty events.
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(recorded(), 3u);
}

// ---- the command line ----

struct FlagCase {
    const char* flag;
    const char* value;   // a value the flag takes
    const char* invalid; // one it refuses, or null
};

// Every flag of zelkor-emu; the help text must list each one.
const FlagCase kFlags[] = {
    {"--ip", "127.0.0.5", "127.0.0.256"},
    {"--server", "127.0.0.6", "localhost"},
    {"--port", "40111", "65536"},
    {"--version", "ZR 1.0", nullptr},
    {"--serial", "000102030405060708090A0B0C0D0E0F", "0001"},
    {"--active", "0", "x"},
    {"--memtime", "6000", "65536"},
    {"--dumping", "40", "-1"},
    {"--capacity", "2", "1"},
    {"--rate", "2.5", "-1"},
    {"--events", "3", "-1"},
    {"--drop", "0.2", "1.5"},
    {"--corrupt", "0.05", "x"},
    {"--duplicate", "1", "2"},
    {"--delay", "400", "-5"},
    {"--fail", "GetDumping=6", "GetDumping=5"},
    {"--seed", "42", "seed"},
    {"--state-file", "/tmp/state", ""},
    {"--ready-fd", "3", "-1"},
    {"--help", nullptr, nullptr},
};

class EmulatorFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(EmulatorFlag, IsListedInTheHelpText) {
    const std::string help = EmulatorHelpText();
    EXPECT_NE(help.find(std::string("  ") + GetParam().flag + " "), std::string::npos)
        << GetParam().flag << " is missing from:\n"
        << help;
}

TEST_P(EmulatorFlag, TakesAValidValueAndRefusesAnInvalidOne) {
    const FlagCase& c = GetParam();
    EmulatorOptions options;
    std::string error;
    if (c.value == nullptr) {
        EXPECT_EQ(ParseEmulatorOptions({c.flag}, options, error), ParseOutcome::Help);
        return;
    }
    EXPECT_EQ(ParseEmulatorOptions({c.flag, c.value}, options, error), ParseOutcome::Run) << error;
    if (c.invalid != nullptr) {
        EXPECT_EQ(ParseEmulatorOptions({c.flag, c.invalid}, options, error), ParseOutcome::Error);
        EXPECT_NE(error.find(c.flag), std::string::npos) << error;
    }
    EXPECT_EQ(ParseEmulatorOptions({c.flag}, options, error),
              c.value == nullptr ? ParseOutcome::Help : ParseOutcome::Error)
        << "a flag without its value";
}

INSTANTIATE_TEST_SUITE_P(Emulator, EmulatorFlag, ::testing::ValuesIn(kFlags), [](const auto& info) {
    std::string name = info.param.flag + 2;
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
});

TEST(Emulator, EveryFlagTheHelpTextNamesIsKnown) {
    std::set<std::string> known;
    for (const FlagCase& c : kFlags) {
        known.insert(c.flag);
    }
    const std::string help = EmulatorHelpText();
    const std::regex flag("(^|\\s)(--[a-z-]+)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), flag);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(known.count((*it)[2]), 1u) << (*it)[2] << " is in the help text only";
    }
}

TEST(Emulator, DefaultsAndGivenValues) {
    EmulatorOptions options;
    std::string error;
    ASSERT_EQ(ParseEmulatorOptions({}, options, error), ParseOutcome::Run);
    EXPECT_EQ(AddressToText(options.readerAddress), "127.0.0.199");
    EXPECT_EQ(AddressToText(options.serverAddress), "127.0.0.72");
    EXPECT_EQ(options.port, fact::ReaderPort);
    EXPECT_EQ(options.channel.active, 1);
    EXPECT_EQ(options.channel.memTime, 30);
    EXPECT_EQ(options.channel.dumping, 0);
    ASSERT_EQ(ParseEmulatorOptions({"--ip", "127.0.0.9", "--serial",
                                    "FF0102030405060708090A0B0C0D0E10", "--fail", "DllStart=4",
                                    "--fail", "AskTransaction=3", "--delay", "250"},
                                   options, error),
              ParseOutcome::Run)
        << error;
    EXPECT_EQ(options.readerAddress, Loopback(9));
    EXPECT_EQ(options.serial[0], 0xFF);
    EXPECT_EQ(options.serial[15], 0x10);
    EXPECT_EQ(options.faults.fail.at(Command::Hello), ForcedFailure::NoAnswer);
    EXPECT_EQ(options.faults.fail.at(Command::AskTransaction), ForcedFailure::DamagedAnswer);
    EXPECT_EQ(options.faults.delay, milliseconds(250));
}

// The options a flag can set, as one text, to compare two parses.
std::string Settings(const EmulatorOptions& options) {
    std::ostringstream text;
    text << options.readerAddress << ' ' << options.serverAddress << ' ' << options.port << ' '
         << options.version << ' ' << options.channel.active << ' ' << options.channel.memTime
         << ' ' << options.channel.dumping << ' ' << options.capacity << ' ' << options.rate << ' '
         << options.events << ' ' << options.faults.seed << ' ' << options.stateFile;
    for (const std::uint8_t byte : options.serial) {
        text << ' ' << int{byte};
    }
    return text.str();
}

// A default the help shows, given as the flag's value, leaves the options as they start: the
// help takes its defaults from the options and cannot tell of an old one.
TEST(Emulator, EveryDefaultTheHelpShowsIsTheOptionsOwn) {
    EmulatorOptions untouched;
    std::string error;
    ASSERT_EQ(ParseEmulatorOptions({}, untouched, error), ParseOutcome::Run);
    const std::string help = EmulatorHelpText();
    // Each flag's entry: its line and the lines below it that are not another flag's.
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) == 0) {
            entries.emplace_back(line.substr(2, line.find(' ', 2) - 2), line);
        } else if (!entries.empty() && line.rfind("   ", 0) == 0) {
            entries.back().second += line;
        }
    }
    const std::regex shown(R"re(\(default "?([^";)]+)"?[;)])re");
    int defaults = 0;
    for (const auto& [flag, description] : entries) {
        std::smatch value;
        if (!std::regex_search(description, value, shown)) {
            continue;
        }
        ++defaults;
        EmulatorOptions given;
        ASSERT_EQ(ParseEmulatorOptions({flag, value[1]}, given, error), ParseOutcome::Run)
            << flag << ' ' << value[1] << ": " << error;
        EXPECT_EQ(Settings(given), Settings(untouched)) << flag << " shows " << value[1];
    }
    EXPECT_GE(defaults, 1) << help;
}

// ---- the program ----

// zelkor-emu as a child process with its standard output on a pipe.
class EmulatorProcess : public ChildProcess {
public:
    explicit EmulatorProcess(const std::vector<std::string>& arguments)
        : ChildProcess(ZELKOR_EMU_PATH, arguments) {}
};

TEST(EmulatorProgram, HelpListsEveryFlagAndEndsWithZero) {
    EmulatorProcess program({"--help"});
    const std::string help = program.readRest();
    EXPECT_EQ(program.wait(), 0);
    for (const FlagCase& c : kFlags) {
        EXPECT_NE(help.find(c.flag), std::string::npos) << c.flag;
    }
}

TEST(EmulatorProgram, UnknownFlagEndsWithStatus2) {
    EmulatorProcess program({"--colour", "red"});
    EXPECT_EQ(program.wait(), 2);
}

class EmulatorSignal : public ::testing::TestWithParam<int> {};

// The port comes through --ready-fd; the line for people names the same one.
TEST_P(EmulatorSignal, ReadySignalAnswersAndEndsCleanly) {
    const std::string stateFile = ::testing::TempDir() + "zelkor-emu-state-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(GetParam());
    ReadyPipe ready;
    std::vector<std::string> arguments{"--ip",      "127.0.0.222", "--port",       "0",
                                       "--rate",    "0",           "--memtime",    "6000",
                                       "--dumping", "40",          "--state-file", stateFile};
    for (const std::string& flag : ready.readyFlags()) {
        arguments.push_back(flag);
    }
    EmulatorProcess program(arguments);
    const std::uint16_t port = ready.port(ChildProcess::kPatience);
    EXPECT_EQ(program.readLine(), "zelkor-emu ready: reader 127.0.0.222 port " +
                                      std::to_string(port) + ", answering server 127.0.0.72\n");
    const Endpoint reader{Loopback(222), port};

    ReaderLink link;
    ASSERT_EQ(link.open({kLoopbackServer, 0}, reader, {3, milliseconds(500)}), 0u);
    Bytes answer;
    ASSERT_EQ(link.exchange(Command::GetDumping, EncodeChannel(2), answer), 0u);
    std::uint16_t dumping = 0;
    ASSERT_TRUE(DecodeWord(answer.data(), answer.size(), dumping));
    EXPECT_EQ(dumping, 40);
    ASSERT_EQ(link.exchange(Command::SetTagMemTime, EncodeChannelValue({1, 45}), answer), 0u);

    ASSERT_TRUE(program.signal(GetParam()));
    EXPECT_EQ(program.wait(), 0);
    auto state = ReadStateFile(stateFile);
    EXPECT_EQ(state["memtime1"], "45");
    EXPECT_EQ(state["memtime2"], "6000");
    EXPECT_EQ(state["dumping2"], "40");
    EXPECT_EQ(state["requests"], "2");
    std::remove(stateFile.c_str());
}

INSTANTIATE_TEST_SUITE_P(EmulatorProgram, EmulatorSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT ? "sigint" : "sigterm");
                         });

// A descriptor it cannot write to: it says so and ends, rather than leave its starter waiting.
TEST(EmulatorProgram, ReadyFdThatIsNotOpenEndsWithStatus1) {
    ChildProcess program(ZELKOR_EMU_PATH,
                         {"--ip", "127.0.0.222", "--port", "0", "--ready-fd", "1000"}, {},
                         ChildProcess::kPatience, ChildProcess::Errors::WithOutput);
    const std::string output = program.readRest();
    EXPECT_EQ(program.wait(), 1);
    EXPECT_NE(output.find("zelkor-emu: cannot write the port to file descriptor 1000"),
              std::string::npos)
        << output;
}

// The state file holds exactly the keys the help names, in the order it names them.
TEST(Emulator, StateFileKeysAreThoseTheHelpNames) {
    std::vector<std::string> written;
    std::istringstream lines(FormatStateReport(EmulatorSnapshot{}));
    for (std::string line; std::getline(lines, line);) {
        written.push_back(line.substr(0, line.find('=')));
    }
    std::string help = EmulatorHelpText();
    help = help.substr(help.find("--state-file"));
    std::vector<std::string> listed;
    const std::regex key("[a-z_0-9]+(?=,|\n|$)");
    const std::string keys = help.substr(help.find("at exit: ") + 9);
    for (auto it = std::sregex_iterator(keys.begin(), keys.end(), key);
         it != std::sregex_iterator() && listed.size() < written.size(); ++it) {
        listed.push_back(it->str());
    }
    EXPECT_EQ(written, listed) << help;
    EXPECT_EQ(written.size(), kStateFields.size());
}

} // namespace
} // namespace zelkor::test
