// Each call of libZelkor.so on its success path against the emulator, and the records it fills,
// read back byte by byte at the offsets the program reads.
#include "LibraryFixture.h"
#include "emulator/EventGenerator.h"
#include "tests/support/ReaderFacts.h"
#include "tests/support/ScriptedPeer.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelkor::test {
namespace {

// The low byte comes first, so E8 07 gives 232 + 256 * 7 = 2024, whatever the byte order of the
// machine that runs the test.
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] + 256 * p[1]);
}

// The unsigned factors keep the sum out of int, where a last byte of 0x80 or more would overflow.
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] + 256u * p[1] + 65536u * p[2] + 16777216u * p[3];
}

// Copying the record out lets the tests check offsets without going through its field names.
// Padding between the fields would change the size and stop the build at the static_assert.
std::array<std::uint8_t, 22> BytesOf(const TransactionRecord& record) {
    std::array<std::uint8_t, 22> bytes{};
    static_assert(sizeof record == bytes.size(), "the record is 22 bytes");
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

// Friday, 15 March 2024, 14:05:09 in the packed forms.
constexpr std::uint32_t kPackedTime = 0x060E0509;
// Year in the upper half, then month and day: 0x07E8 = 2024, 3, 0x0F = 15. The time above holds
// weekday 6, hour 0x0E = 14, minute 5 and second 9, one byte each.
constexpr std::uint32_t kPackedDate = 0x07E8030F;

class VersionText : public LibraryTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(VersionText, FillsTheTextItsZeroByteAndClearsTheRest) {
    EmulatorOptions options = QuietOptions();
    options.version = GetParam();
    Start(options);
    VersionBuffer buffer;
    // The fill makes a byte that the call leaves unwritten fail the zero check below.
    std::memset(buffer.bytes, 0xAA, sizeof buffer.bytes);
    ASSERT_EQ(GetVersionStr(1, &buffer), 0u);
    const std::size_t length = GetParam().size();
    // The text must be shorter than the buffer, or the loop below would have no ending zero to
    // check.
    ASSERT_LT(length, sizeof buffer.bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.bytes), length), GetParam());
    for (std::size_t i = length; i < sizeof buffer.bytes; ++i) {
        EXPECT_EQ(buffer.bytes[i], 0) << "byte " << i;
    }
}

// The cases are an empty text, bytes above 0x7F, 81 characters, and 127 characters that must still
// leave room for a zero byte.
INSTANTIATE_TEST_SUITE_P(Library, VersionText,
                         ::testing::Values(std::string(), std::string("ZR-2 fw 4.17 \xE9t\xE9"),
                                           std::string(64, 'a') + "beyond sixty-four",
                                           std::string(127, 'x')));

TEST_F(LibraryTest, ReadSerialFillsAllSixteenBytes) {
    EmulatorOptions options = QuietOptions();
    for (std::size_t i = 0; i < options.serial.size(); ++i) {
        // The bytes fall in steps of 7 from 0xF0 to 0x87, so they all differ and a swapped or
        // shifted byte shows.
        options.serial[i] = static_cast<std::uint8_t>(0xF0 - 7 * i);
    }
    Start(options);
    SerialRecord record;
    std::memset(record.bytes, 0xAA, sizeof record.bytes);
    ASSERT_EQ(ReadSerial(1, &record), 0u);
    for (std::size_t i = 0; i < sizeof record.bytes; ++i) {
        EXPECT_EQ(record.bytes[i], options.serial[i]) << "byte " << i;
    }
}

TEST_F(LibraryTest, SetDateTimeSetsTheReadersClock) {
    Start(QuietOptions());
    ASSERT_EQ(SetDateTime(1, kPackedTime, kPackedDate), 0u);
    const LocalDateTime clock = emulator().snapshot().clock;
    EXPECT_EQ(clock.year, 2024);
    EXPECT_EQ(clock.month, 3);
    EXPECT_EQ(clock.day, 15);
    EXPECT_EQ(clock.hour, 14);
    EXPECT_EQ(clock.minute, 5);
    // The clock runs on between the set and the snapshot, so the second is checked as a range that
    // leaves a slow machine 21 seconds.
    EXPECT_GE(clock.second, 9);
    EXPECT_LE(clock.second, 30);
}

TEST_F(LibraryTest, ChannelsStatFillsTheFourWords) {
    EmulatorOptions options = QuietOptions();
    options.capacity = 50;
    Start(options);
    emulator().generate(3);
    ASSERT_EQ(SetChannelActivity(1, 2, 0), 0u);
    // The expected words include a 0, which only a write by the call can put in place of 0xBEEF.
    std::uint16_t words[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    ASSERT_EQ(GetRfChannelsStat(1, &words[0], &words[1], &words[2], &words[3]), 0u);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[2], 4) << "transactions held: reader on and three events";
    EXPECT_EQ(words[3], 50) << "places in the memory";
}

TEST_F(LibraryTest, ActivityWordOtherThanOneIsReadAsTheReaderHoldsIt) {
    EmulatorOptions options = QuietOptions();
    // The value goes in through the options because SetChannelActivity refuses 2. Reading must
    // pass it on unchanged and not reduce it to 0 or 1.
    options.channel.active = 2;
    Start(options);
    std::uint16_t words[4] = {};
    ASSERT_EQ(GetRfChannelsStat(1, &words[0], &words[1], &words[2], &words[3]), 0u);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 2);
}

// One of the channel words: how to set it, how to read it back through the library, and the
// values the reader stores.
struct ChannelWordCase {
    const char* name;
    // The arguments are the fixed first argument 1, the channel counted from 1, and the value.
    std::uint32_t (*set)(std::uint32_t, std::uint32_t, std::uint16_t);
    std::uint16_t (*get)(std::uint32_t channel); // 0xDEAD when the read failed
    // Must agree with what the reader starts with in ChannelWord::SetUp, on both channels.
    std::uint16_t initial;
    std::vector<std::uint16_t> values; // set in this order, the largest the reader stores included
    std::uint16_t tooLarge;            // the smallest value the reader cannot store
};

// The failure mark 0xDEAD is 57005, which is below the largest memory time of 60000, so no case
// may use it as a value of its own.
std::uint16_t ReadMemTime(std::uint32_t channel) {
    std::uint16_t word = 0xDEAD;
    return GetTagMemTime(1, channel, &word) == 0 ? word : 0xDEAD;
}

std::uint16_t ReadDumping(std::uint32_t channel) {
    std::uint16_t word = 0xDEAD;
    return GetDumping(1, channel, &word) == 0 ? word : 0xDEAD;
}

// One call brings the activity of both channels, and channel 1 is words[0]. The channel must be 1
// or 2, since words[2] and words[3] hold the memory counts.
std::uint16_t ReadActivity(std::uint32_t channel) {
    std::uint16_t words[4] = {};
    if (GetRfChannelsStat(1, &words[0], &words[1], &words[2], &words[3]) != 0) {
        return 0xDEAD;
    }
    return words[channel - 1];
}

// Each value differs from the one before it, starting from the initial one, so a set that did
// nothing shows at the next read. The largest value and tooLarge are neighbours, as 255 and 256
// for dumping.
const ChannelWordCase kChannelWords[] = {
    {"memtime", SetTagMemTime, ReadMemTime, 6000, {45, 60000, 0}, 60001},
    {"dumping", SetDumping, ReadDumping, 40, {7, 255, 0}, 256},
    {"activity", SetChannelActivity, ReadActivity, 1, {0, 1}, 2},
};

class ChannelWord : public LibraryTest, public ::testing::WithParamInterface<ChannelWordCase> {
protected:
    // Starting here and not in the test bodies means that a failed start skips the body, as
    // GoogleTest does after a fatal failure in SetUp. The activity keeps the value from
    // QuietOptions.
    void SetUp() override {
        EmulatorOptions options = QuietOptions();
        options.channel.memTime = 6000; // beyond the window's ranges, as a reader may hold
        options.channel.dumping = 40;
        Start(options);
    }
};

TEST_P(ChannelWord, ReadsTheInitialValueOfBothChannels) {
    EXPECT_EQ(GetParam().get(1), GetParam().initial);
    EXPECT_EQ(GetParam().get(2), GetParam().initial);
}

TEST_P(ChannelWord, SetChangesOnlyTheChannelNamed) {
    // Channel 2 goes first, while channel 1 still holds its initial value, so a set that reached
    // the wrong channel or both is caught.
    for (std::uint16_t value : GetParam().values) {
        ASSERT_EQ(GetParam().set(1, 2, value), 0u) << "channel 2, value " << value;
        EXPECT_EQ(GetParam().get(2), value) << "channel 2, value " << value;
        EXPECT_EQ(GetParam().get(1), GetParam().initial) << "channel 2, value " << value;
    }
    for (std::uint16_t value : GetParam().values) {
        ASSERT_EQ(GetParam().set(1, 1, value), 0u) << "channel 1, value " << value;
        EXPECT_EQ(GetParam().get(1), value) << "channel 1, value " << value;
    }
}

TEST_P(ChannelWord, RefusedValueLeavesTheSettingAsItWas) {
    EXPECT_EQ(GetParam().set(1, 1, GetParam().tooLarge), 1u);
    EXPECT_EQ(GetParam().set(1, 1, 0xFFFF), 1u);
    EXPECT_EQ(GetParam().get(1), GetParam().initial);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Library, ChannelWord, ::testing::ValuesIn(kChannelWords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryTest, EmulatorStateReflectsTheSettingsMade) {
    Start(QuietOptions());
    ASSERT_EQ(SetTagMemTime(1, 2, 1234), 0u);
    ASSERT_EQ(SetDumping(1, 1, 9), 0u);
    ASSERT_EQ(SetChannelActivity(1, 1, 0), 0u);
    // The snapshot looks at the reader itself, so a set and a get that were wrong in the same way
    // cannot hide each other. Its channels count from 0: channel 1 of the calls is channels[0].
    const EmulatorSnapshot state = emulator().snapshot();
    EXPECT_EQ(state.channels[0].active, 0);
    EXPECT_EQ(state.channels[1].active, 1);
    EXPECT_EQ(state.channels[0].memTime, 30);
    EXPECT_EQ(state.channels[1].memTime, 1234);
    EXPECT_EQ(state.channels[0].dumping, 9);
    EXPECT_EQ(state.channels[1].dumping, 0);
}

TEST_F(LibraryTest, TransactionRecordCarriesEachFieldAtItsOffset) {
    EmulatorOptions options = QuietOptions();
    // The seed is fixed so that a second generator can produce the same events as the emulator.
    options.faults.seed = 77;
    Start(options);
    ASSERT_EQ(SetDateTime(1, kPackedTime, kPackedDate), 0u);
    // Clearing after the clock is set drops the reader-on entry, which carries an earlier time,
    // and leaves one stack-cleared entry with the new date as the first of the three.
    ASSERT_EQ(ClearTransactions(1), 0u);
    emulator().generate(2);
    // Replays the emulator's two events from the same seed, which gives the expected channel, code
    // and tag without asking the library.
    EventGenerator replay(options.faults.seed);
    const ReaderEvent first = *replay.next(true, true);
    const ReaderEvent second = *replay.next(true, true);
    // With a tag of zero in every record, the check at offset 14 could not tell a tag from an
    // empty field.
    ASSERT_NE(second.tag, 0u) << "the second event of a passage carries the tag";

    struct Expected {
        std::uint8_t channel;
        std::uint16_t event;
        std::uint32_t tag;
    };
    const Expected expected[] = {{0, fact::StackCleared, 0},
                                 {first.channel, first.eventCode, first.tag},
                                 {second.channel, second.eventCode, second.tag}};
    std::uint16_t previousNumber = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        TransactionRecord record;
        std::memset(&record, 0xAA, sizeof record);
        ASSERT_EQ(AskTransaction(1, &record), 0u);
        const auto bytes = BytesOf(record);
        SCOPED_TRACE("transaction " + std::to_string(i));
        EXPECT_EQ(bytes[2], expected[i].channel);
        EXPECT_EQ(Le16(&bytes[5]), expected[i].event);
        EXPECT_EQ(Le16(&bytes[7]), 2024);
        EXPECT_EQ(bytes[9], 3);
        EXPECT_EQ(bytes[10], 15);
        EXPECT_EQ(bytes[11], 14);
        EXPECT_EQ(bytes[12], 5);
        EXPECT_GE(bytes[13], 9);
        EXPECT_LE(bytes[13], 30);
        EXPECT_EQ(Le32(&bytes[14]), expected[i].tag);
        // The bytes the program does not read: the running number, then zeros.
        if (i > 0) {
            // The cast lets the number wrap as the field does: after 65535 comes 0, not 65536. The
            // first record has no predecessor, so its number is only remembered.
            EXPECT_EQ(Le16(&bytes[0]), static_cast<std::uint16_t>(previousNumber + 1));
        }
        previousNumber = Le16(&bytes[0]);
        EXPECT_EQ(Le16(&bytes[3]), 0);
        EXPECT_EQ(Le32(&bytes[18]), 0u);
    }
}

TEST_F(LibraryTest, FirstTransactionIsReaderOnAndAnEmptyMemoryAnswersEventZero) {
    Start(QuietOptions());
    TransactionRecord record;
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), fact::ReaderOn);
    EXPECT_EQ(record.channel, 0);
    EXPECT_EQ(Value(record.tag), 0u);
    // Filled again so that the zeros checked below must come from the second ask, which also
    // succeeds: an empty memory is told by event 0, not by a result code.
    std::memset(&record, 0xAA, sizeof record);
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), 0);
    const auto bytes = BytesOf(record);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    }
    EXPECT_EQ(emulator().snapshot().held, 0u) << "the last one was acknowledged by the ask";
}

TEST_F(LibraryTest, ClearTransactionsLeavesOnlyStackCleared) {
    Start(QuietOptions());
    emulator().generate(5);
    ASSERT_EQ(ClearTransactions(1), 0u);
    TransactionRecord record;
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    // The reader-on entry and the five events are gone, and the clear has left an entry of its
    // own.
    EXPECT_EQ(Value(record.eventCode), fact::StackCleared);
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), 0);
    EXPECT_EQ(emulator().snapshot().clears, 1u);
}

TEST_F(LibraryTest, DllStopIsHarmlessTwiceAndStartWorksAgain) {
    EXPECT_EQ(DllStop(), 0u);
    EXPECT_EQ(DllStop(), 0u);
    Start(QuietOptions());
    EXPECT_EQ(DllStop(), 0u);
    EXPECT_EQ(DllStarted(), 0u);
    EXPECT_EQ(DllStop(), 0u);
    // No address or port is set again: the library starts from those that Start gave it, and the
    // emulator is still running.
    ASSERT_EQ(DllStart(1), 0u);
    EXPECT_NE(DllStarted(), 0u);
    std::uint16_t word = 0;
    EXPECT_EQ(GetDumping(1, 1, &word), 0u);
}

TEST_F(LibraryTest, TransactionsAreNotRepeatedAcrossARestart) {
    Start(QuietOptions());
    TransactionRecord record;
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    ASSERT_EQ(Value(record.eventCode), fact::ReaderOn);
    // The stop acknowledges the transaction taken, so the reader no longer holds it when the
    // library comes back.
    ASSERT_EQ(DllStop(), 0u);
    ASSERT_EQ(DllStart(1), 0u);
    ASSERT_EQ(AskTransaction(1, &record), 0u);
    EXPECT_EQ(Value(record.eventCode), 0) << "reader on was handed over before the restart";
}

TEST_F(LibraryTest, AddressCallsOnlyStoreForTheNextStart) {
    // Two readers on the same port at two addresses; the library talks to the one it started
    // with until it is started again.
    EmulatorOptions first = QuietOptions(Loopback(201));
    first.version = "first";
    Start(first);
    EmulatorOptions second = QuietOptions(Loopback(202));
    second.version = "second";
    // The port in the environment stays that of the first reader, so the second must share it and
    // differ by address alone.
    second.port = emulator_->endpoint().port;
    RunningEmulator other(second);

    EXPECT_EQ(SetReaderIp(Loopback(202)), 0u);
    EXPECT_EQ(SetServerIp(kLoopbackServer), 0u);
    VersionBuffer buffer;
    ASSERT_EQ(GetVersionStr(1, &buffer), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.bytes), "first");
    // Called while the library runs, this ends the link to the first reader and takes up the
    // stored address.
    ASSERT_EQ(DllStart(1), 0u);
    ASSERT_EQ(GetVersionStr(1, &buffer), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.bytes), "second");
    // The second reader is destroyed at the end of this body, before TearDown, so the library is
    // stopped while that reader is still there.
    DllStop();
}

// Without ZELKOR_READER_PORT the greeting goes to the reader's own port. A reader of the test's
// own plays it at an address no emulator of the tests or demos takes.
TEST_F(LibraryTest, GreetingGoesToPort40110UnlessToldOtherwise) {
    const std::uint32_t address = Loopback(198);
    // Optional, so that the bind can fail inside the try while the peer outlives it.
    std::optional<ScriptedPeer> reader;
    try {
        reader.emplace(address, fact::ReaderPort);
    } catch (const std::exception&) {
        GTEST_SKIP() << "127.0.0.198:40110 is taken on this machine";
    }
    // The budget as the tests set it; the port left to the library.
    SetLinkEnvironment(fact::ReaderPort, 1, 2000);
    // SetLinkEnvironment has just set the port, so it must be removed afterwards; the single try
    // of 2000 ms stays.
    unsetenv("ZELKOR_READER_PORT");
    SetReaderIp(address);
    SetServerIp(kLoopbackServer);
    // DllStart blocks until its greeting is answered, so the answer has to come from another
    // thread.
    std::thread greeter([&] {
        Endpoint from;
        if (const std::optional<Frame> hello =
                reader->awaitNewRequest(Command::Hello, std::chrono::seconds(10), from)) {
            reader->send(from, AnswerBytes(*hello, EncodeHelloAnswer(7)));
        }
    });
    // An ASSERT would leave the test before the join, and destroying a thread that is still
    // joinable ends the whole program.
    EXPECT_EQ(DllStart(1), 0u);
    greeter.join();
    EXPECT_NE(DllStarted(), 0u);
}

// No fixture is needed because nothing is started. The last addresses stay stored in the library,
// and the fixture's RunEmulator sets both again before a start.
TEST(LibraryAddresses, AddressCallsReturnZeroForAnyValueAndStartNothing) {
    for (std::uint32_t address : {0u, 0x7F000001u, 0xC0A80001u, 0xFFFFFFFFu}) {
        EXPECT_EQ(SetReaderIp(address), 0u);
        EXPECT_EQ(SetServerIp(address), 0u);
        EXPECT_EQ(DllStarted(), 0u);
    }
}

} // namespace
} // namespace zelkor::test
