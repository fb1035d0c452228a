// The wire codec as pure functions over bytes: checksum and frames against known answers
// (worked out independently of this code), and what the decoders turn away.
#include "zelkor/client/LinkSettings.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Crc32.h"
#include "zelkor/protocol/Frame.h"
#include "zelkor/protocol/Payloads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zelkor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the bytes as upper-case pairs with one space between, so 0x5A, 0x4C becomes "5A 4C" and no
// bytes give an empty text. Comparing such texts instead of vectors makes a failed test print
// readable bytes.
std::string Hex(const Bytes& bytes) {
    std::string text;
    // Room for the space, two digits and the closing zero.
    char pair[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", byte);
        text += pair;
    }
    return text;
}

// Reads back what Hex writes, splitting at white space. A pair that does not start as a hex number
// makes stoul throw, which fails the test.
Bytes FromHex(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    return bytes;
}

// The size stands apart from the input because one row's input is a single zero byte, which strlen
// would count as nothing.
struct CrcCase {
    const char* input;
    std::size_t size;
    std::uint32_t crc;
};

class CrcKnownAnswer : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CrcKnownAnswer, MatchesTheStandardCheckValues) {
    const CrcCase& c = GetParam();
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(c.input), c.size), c.crc);
}

// No bytes give 0 but one zero byte gives D202EF8D, so a checksum blind to leading zeros would be
// caught.
INSTANTIATE_TEST_SUITE_P(
    Codec, CrcKnownAnswer,
    ::testing::Values(CrcCase{"123456789", 9, 0xCBF43926u}, CrcCase{"", 0, 0x00000000u},
                      CrcCase{"\0", 1, 0xD202EF8Du},
                      CrcCase{"The quick brown fox jumps over the lazy dog", 43, 0x414FA339u}));

struct FrameCase {
    const char* name;
    Frame frame;
    const char* hex;
};

// The six numbers from 2024 to 3 fill the nested date and time, which leaves 42 for the tag. The
// waiting count keeps its default and is encoded as 00 00 just ahead of the session. The whole is
// 22 bytes, hence the length 16 00 in the transaction_answer frame.
Bytes TransactionPayload() {
    TransactionAnswer answer;
    answer.entry = {0x0102, 2, 0x3003, 2024, 5, 7, 9, 5, 3, 42};
    answer.session = 0x5EED1234;
    return EncodeTransactionAnswer(answer);
}

// Bytes 0 and 1 are the magic, 2 the version, 3 the kind, 4 the command, 5 the status, 6 and 7 the
// sequence, 8 and 9 the payload length, both low byte first; the payload and four checksum bytes
// follow. In dumping_request, sequence 0x1234 becomes 34 12 and the length 01 00, which makes 10 +
// 1 + 4 = 15 bytes.
std::vector<FrameCase> FrameCases() {
    return {
        {"greeting",
         {FrameKind::Request, 1, 0, 0, {}},
         "5A 4C 01 00 01 00 00 00 00 00 DF 5D EC 72"},
        {"dumping_request",
         {FrameKind::Request, 9, 0, 0x1234, {0x02}},
         "5A 4C 01 00 09 00 34 12 01 00 02 BB 08 8E B6"},
        {"unknown_command_answer",
         {FrameKind::Answer, 2, 2, 7, {}},
         "5A 4C 01 01 02 02 07 00 00 00 1C 4F 18 B5"},
        {"transaction_answer",
         {FrameKind::Answer, 11, 0, 0xFFFF, TransactionPayload()},
         "5A 4C 01 01 0B 00 FF FF 16 00 02 01 02 03 30 E8 07 05 07 09 05 03 2A 00 00 00 00 00 "
         "34 12 ED 5E BE 22 76 A2"},
        {"acknowledging_ask",
         {FrameKind::Request, 11, 0, 0x0042, {0x01, 0x05, 0x00, 0x34, 0x12, 0xED, 0x5E}},
         "5A 4C 01 00 0B 00 42 00 07 00 01 05 00 34 12 ED 5E 4E 2D AD 7D"},
    };
}

// Encoder and decoder are each held against the fixed bytes, so a mistake they share cannot cancel
// out as it could in a round trip.
class FrameKnownAnswer : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameKnownAnswer, EncodesToTheKnownBytes) {
    EXPECT_EQ(Hex(EncodeFrame(GetParam().frame)), GetParam().hex);
}

TEST_P(FrameKnownAnswer, DecodesTheKnownBytesBack) {
    const Bytes bytes = FromHex(GetParam().hex);
    const Frame& expected = GetParam().frame;
    Frame decoded;
    // A failed decode ends the test here, since the fields below would then say nothing about the
    // bytes.
    ASSERT_EQ(DecodeFrame(bytes.data(), bytes.size(), decoded), Verdict::Ok);
    EXPECT_EQ(decoded.kind, expected.kind);
    EXPECT_EQ(decoded.command, expected.command);
    EXPECT_EQ(decoded.status, expected.status);
    EXPECT_EQ(decoded.sequence, expected.sequence);
    EXPECT_EQ(Hex(decoded.payload), Hex(expected.payload));
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the suite.
INSTANTIATE_TEST_SUITE_P(Codec, FrameKnownAnswer, ::testing::ValuesIn(FrameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound dumping request to break in one place per row.
Bytes SoundFrame() {
    // The rows below rely on these offsets: the length's low byte at 8, the single payload byte at
    // 10, the checksum from 11 to 14.
    return FromHex("5A 4C 01 00 09 00 34 12 01 00 02 BB 08 8E B6");
}

// A plain function pointer takes only lambdas without captures. Each call builds its bytes afresh,
// so no row sees another's damage.
struct MalformedCase {
    const char* name;
    Bytes (*make)();
    Verdict verdict;
};

// Damage to size, magic, version, kind or length has to come out as BadFrame, even where the
// checksum would no longer match either. ChecksumFailed is left for frames whose shape is intact.
const MalformedCase kMalformed[] = {
    {"empty", [] { return Bytes{}; }, Verdict::BadFrame},
    {"header_only",
     [] {
         Bytes b = SoundFrame();
         b.resize(kHeaderSize);
         return b;
     },
     Verdict::BadFrame},
    {"header_and_checksum_of_a_longer_frame",
     [] {
         Bytes b = SoundFrame();
         // Takes out the payload byte. The 14 bytes left would be enough for a frame without
         // payload, but the length still says 1, so a check of the minimum size alone would let
         // this through.
         b.erase(b.begin() + kHeaderSize);
         return b;
     },
     Verdict::BadFrame},
    {"one_byte_short",
     [] {
         Bytes b = SoundFrame();
         b.pop_back();
         return b;
     },
     Verdict::BadFrame},
    {"one_byte_extra",
     [] {
         Bytes b = SoundFrame();
         b.push_back(0);
         return b;
     },
     Verdict::BadFrame},
    {"wrong_magic",
     [] {
         Bytes b = SoundFrame();
         b[0] = 0x5B;
         return b;
     },
     Verdict::BadFrame},
    {"magic_byte_swapped",
     [] {
         Bytes b = SoundFrame();
         // Catches a decoder that accepts the magic in either byte order.
         std::swap(b[0], b[1]);
         return b;
     },
     Verdict::BadFrame},
    {"wrong_version",
     [] {
         Bytes b = SoundFrame();
         b[2] = 2;
         return b;
     },
     Verdict::BadFrame},
    {"unknown_kind",
     [] {
         Bytes b = SoundFrame();
         b[3] = 2;
         return b;
     },
     Verdict::BadFrame},
    {"length_says_more",
     [] {
         Bytes b = SoundFrame();
         // A payload of 2 would need 16 bytes and there are 15; the decoder must not read past the
         // end to find them.
         b[8] = 2;
         return b;
     },
     Verdict::BadFrame},
    {"length_says_less",
     [] {
         Bytes b = SoundFrame();
         // A payload of 0 needs 14 bytes, which leaves one over.
         b[8] = 0;
         return b;
     },
     Verdict::BadFrame},
    {"longer_than_any_frame", [] { return Bytes(kMaxFrameSize + 1, 0x5A); }, Verdict::BadFrame},
    {"payload_bit_flipped",
     [] {
         Bytes b = SoundFrame();
         // 02 becomes 03: still a well-formed frame, so only the checksum can tell.
         b[10] ^= 0x01;
         return b;
     },
     Verdict::ChecksumFailed},
    {"sequence_bit_flipped",
     [] {
         Bytes b = SoundFrame();
         // The sequence's high byte goes from 12 to 92, which shows that the checksum covers the
         // header as well as the payload.
         b[7] ^= 0x80;
         return b;
     },
     Verdict::ChecksumFailed},
    {"checksum_bit_flipped",
     [] {
         Bytes b = SoundFrame();
         b.back() ^= 0x10;
         return b;
     },
     Verdict::ChecksumFailed},
};

class MalformedFrame : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFrame, IsRejectedAndLeavesTheFrameAlone) {
    // For the empty row data() may be null, so the decoder has to look at the size before it
    // touches a byte.
    const Bytes bytes = GetParam().make();
    Frame frame;
    // Marks that no row's bytes carry: if the decoder filled in the frame before it had checked
    // everything, one of them would be overwritten.
    frame.command = 0xEE;
    frame.payload = {0xAB};
    EXPECT_EQ(DecodeFrame(bytes.data(), bytes.size(), frame), GetParam().verdict);
    EXPECT_EQ(frame.command, 0xEE);
    EXPECT_EQ(Hex(frame.payload), "AB");
}

INSTANTIATE_TEST_SUITE_P(Codec, MalformedFrame, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, FrameOfTheLargestPayloadDecodesAndALongerPayloadIsCut) {
    Frame frame;
    // Five bytes too many: the encoder drops them without an error, and what it sends is exactly
    // the largest frame the decoder accepts. One byte more is refused by the longer_than_any_frame
    // row.
    frame.payload.assign(kMaxPayload + 5, 0x33);
    const Bytes bytes = EncodeFrame(frame);
    EXPECT_EQ(bytes.size(), kMaxFrameSize);
    Frame decoded;
    ASSERT_EQ(DecodeFrame(bytes.data(), bytes.size(), decoded), Verdict::Ok);
    EXPECT_EQ(decoded.payload.size(), kMaxPayload);
}

struct MatchCase {
    const char* name;
    FrameKind kind;
    std::uint8_t command;
    std::uint16_t sequence;
    Verdict verdict;
};

class AnswerMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AnswerMatch, OnlyTheAnswerToTheRequestWaitedForIsTaken) {
    Frame frame;
    frame.kind = GetParam().kind;
    frame.command = GetParam().command;
    frame.sequence = GetParam().sequence;
    // The wait is for command 7 with sequence 0x0100 in every row.
    EXPECT_EQ(MatchAnswer(frame, 7, 0x0100), GetParam().verdict);
}

// Each refused row differs from the_answer in one field only, so every field is shown to count by
// itself. 0x0100 reads differently with its bytes swapped, as 0x0001, so a mix-up of byte order
// cannot pass unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Codec, AnswerMatch,
    ::testing::Values(
        MatchCase{"the_answer", FrameKind::Answer, 7, 0x0100, Verdict::Ok},
        MatchCase{"a_request", FrameKind::Request, 7, 0x0100, Verdict::NotForUs},
        MatchCase{"other_command", FrameKind::Answer, 9, 0x0100, Verdict::NotForUs},
        MatchCase{"earlier_sequence", FrameKind::Answer, 7, 0x00FF, Verdict::NotForUs},
        MatchCase{"sequence_bytes_swapped", FrameKind::Answer, 7, 0x0001, Verdict::NotForUs}),
    [](const auto& info) { return std::string(info.param.name); });

// The request flag picks the checker, since one command has different shapes each way: a greeting
// is empty as a request and four bytes as an answer.
struct PayloadCase {
    const char* name;
    Command command;
    Bytes payload;
    bool request;
    bool fits;
};

// Most limits are tried on both sides, such as version texts of 127 and 128 bytes or serials of
// 15, 16 and 17.
std::vector<PayloadCase> PayloadCases() {
    const Bytes transaction = TransactionPayload();
    Bytes withoutSession = transaction;
    // The session is the last four bytes, so 18 of the 22 remain.
    withoutSession.resize(transaction.size() - 4);
    Bytes channel3 = transaction;
    // The channel follows the two-byte number. The untouched payload has channel 2 here and fits.
    channel3[2] = 3;
    Bytes shortTransaction = transaction;
    shortTransaction.pop_back();
    return {
        {"greeting_empty", Command::Hello, {}, true, true},
        {"greeting_with_bytes", Command::Hello, {0}, true, false},
        {"session_of_four", Command::Hello, {1, 2, 3, 4}, false, true},
        {"session_of_three", Command::Hello, {1, 2, 3}, false, false},
        {"version_text", Command::GetVersionStr, {'V', '1'}, false, true},
        {"version_empty", Command::GetVersionStr, {}, false, true},
        {"version_with_zero_inside", Command::GetVersionStr, {'V', 0, '1'}, false, false},
        {"version_127", Command::GetVersionStr, Bytes(127, 'x'), false, true},
        {"version_128", Command::GetVersionStr, Bytes(128, 'x'), false, false},
        {"serial_16", Command::ReadSerial, Bytes(16, 1), false, true},
        {"serial_15", Command::ReadSerial, Bytes(15, 1), false, false},
        {"serial_17", Command::ReadSerial, Bytes(17, 1), false, false},
        {"date_time_8", Command::SetDateTime, Bytes(8, 1), true, true},
        {"date_time_7", Command::SetDateTime, Bytes(7, 1), true, false},
        {"set_answer_empty", Command::SetDateTime, {}, false, true},
        {"set_answer_with_byte", Command::SetDumping, {0}, false, false},
        {"stat_8", Command::GetRfChannelsStat, Bytes(8, 0), false, true},
        {"stat_6", Command::GetRfChannelsStat, Bytes(6, 0), false, false},
        {"channel_byte", Command::GetDumping, {1}, true, true},
        {"channel_word", Command::GetDumping, {1, 0}, true, false},
        {"word", Command::GetTagMemTime, {0x70, 0x17}, false, true},
        {"word_short", Command::GetTagMemTime, {0x70}, false, false},
        {"channel_value", Command::SetTagMemTime, {1, 0x70, 0x17}, true, true},
        {"channel_value_short", Command::SetTagMemTime, {1, 0x70}, true, false},
        {"no_ack", Command::AskTransaction, {0, 0, 0, 0, 0, 0, 0}, true, true},
        {"ack", Command::AskTransaction, {1, 5, 0, 0xED, 0x5E, 0, 0}, true, true},
        {"ack_flag_2", Command::AskTransaction, {2, 5, 0, 0xED, 0x5E, 0, 0}, true, false},
        {"ack_without_session", Command::AskTransaction, {1, 5, 0}, true, false},
        {"transaction", Command::AskTransaction, transaction, false, true},
        {"transaction_channel_3", Command::AskTransaction, channel3, false, false},
        {"transaction_short", Command::AskTransaction, shortTransaction, false, false},
        {"transaction_without_session", Command::AskTransaction, withoutSession, false, false},
        {"clear_empty", Command::ClearTransactions, {}, true, true},
        {"clear_with_byte", Command::ClearTransactions, {1}, true, false},
    };
}

class PayloadShape : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadShape, FitsOnlyWhenItHasTheCommandsShape) {
    const PayloadCase& c = GetParam();
    const bool fits = c.request ? RequestFits(c.command, c.payload.data(), c.payload.size())
                                : AnswerFits(c.command, c.payload.data(), c.payload.size());
    EXPECT_EQ(fits, c.fits);
}

INSTANTIATE_TEST_SUITE_P(Codec, PayloadShape, ::testing::ValuesIn(PayloadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The values are picked to expose mix-ups: the parts of the date all differ, the two-byte numbers
// change when their bytes are swapped, and tag and session have their top bit set, so a sign
// extension would show.
TEST(Codec, TransactionAnswerRoundTripsEveryField) {
    TransactionAnswer answer;
    answer.entry = {0xBEEF, 1, 0x3019, {9999, 12, 31, 23, 59, 58}, 0xFEDCBA98u};
    answer.waiting = 0x1234;
    answer.session = 0x89ABCDEFu;
    const Bytes bytes = EncodeTransactionAnswer(answer);
    ASSERT_EQ(bytes.size(), kTransactionAnswerSize);
    TransactionAnswer decoded;
    ASSERT_TRUE(DecodeTransactionAnswer(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded.entry.number, 0xBEEF);
    EXPECT_EQ(decoded.entry.channel, 1);
    EXPECT_EQ(decoded.entry.eventCode, 0x3019);
    EXPECT_EQ(decoded.entry.when.year, 9999);
    EXPECT_EQ(decoded.entry.when.month, 12);
    EXPECT_EQ(decoded.entry.when.day, 31);
    EXPECT_EQ(decoded.entry.when.hour, 23);
    EXPECT_EQ(decoded.entry.when.minute, 59);
    EXPECT_EQ(decoded.entry.when.second, 58);
    EXPECT_EQ(decoded.entry.tag, 0xFEDCBA98u);
    EXPECT_EQ(decoded.waiting, 0x1234);
    EXPECT_EQ(decoded.session, 0x89ABCDEFu);
}

TEST(Codec, AcknowledgementRoundTripsEveryField) {
    const Bytes bytes = EncodeTransactionAck({true, 0xBEEF, 0x89ABCDEFu});
    // One flag byte, two of number and four of session, low byte first. The fixed text pins this
    // order, which the round trip below would not notice if both sides changed together.
    EXPECT_EQ(Hex(bytes), "01 EF BE EF CD AB 89");
    TransactionAck decoded;
    ASSERT_TRUE(DecodeTransactionAck(bytes.data(), bytes.size(), decoded));
    EXPECT_TRUE(decoded.hasAck);
    EXPECT_EQ(decoded.number, 0xBEEF);
    EXPECT_EQ(decoded.session, 0x89ABCDEFu);
}

TEST(Codec, VersionTextIsCutAtItsLimitAndAtAZeroByte) {
    EXPECT_EQ(EncodeVersionText(std::string(200, 'v')).size(), kMaxVersionText);
    // The explicit length 5 keeps the zero byte and "cd" in the string; without it the string
    // would end at "ab" and test nothing.
    EXPECT_EQ(Hex(EncodeVersionText(std::string("ab\0cd", 5))), "61 62");
}

TEST(Codec, CommandNamesRoundTrip) {
    // Needs every code in the range to have a name of its own, and kLastCommand to stay below 255,
    // or the 8-bit counter would wrap and the loop never end.
    for (std::uint8_t code = kFirstCommand; code <= kLastCommand; ++code) {
        const auto command = static_cast<Command>(code);
        EXPECT_EQ(CommandFromName(CommandName(command)), command) << int(code);
    }
    // Names are the texts CommandName gives, not the enumerators' spellings.
    EXPECT_FALSE(CommandFromName("Hello").has_value());
    EXPECT_FALSE(IsKnownCommand(0));
    EXPECT_FALSE(IsKnownCommand(kLastCommand + 1));
}

// The texts may be null, which stands for a variable that is not set.
struct SettingsCase {
    const char* name;
    const char* port;
    const char* tries;
    const char* tryMs;
    std::uint16_t expectPort;
    int expectTries;
    long expectTryMs;
};

class LinkSettingsText : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(LinkSettingsText, TakesValidValuesAndKeepsDefaultsOtherwise) {
    const SettingsCase& c = GetParam();
    const LinkSettings settings = LinkSettingsFromTexts(c.port, c.tries, c.tryMs);
    EXPECT_EQ(settings.readerPort, c.expectPort);
    EXPECT_EQ(settings.budget.tries, c.expectTries);
    EXPECT_EQ(settings.budget.tryTimeout.count(), c.expectTryMs);
}

// Port 65536 would turn into 0 and -1 into 65535 if narrowed to 16 bits before the range check.
// "1e2" must be refused whole: reading up to the letter would give 1 ms instead of the default
// 300.
INSTANTIATE_TEST_SUITE_P(
    Codec, LinkSettingsText,
    ::testing::Values(SettingsCase{"unset", nullptr, nullptr, nullptr, kReaderPort, 3, 300},
                      SettingsCase{"empty", "", "", "", kReaderPort, 3, 300},
                      SettingsCase{"valid", "5000", "2", "40", 5000, 2, 40},
                      SettingsCase{"upper_bounds", "65535", "10", "5000", 65535, 10, 5000},
                      SettingsCase{"beyond_bounds", "65536", "11", "5001", kReaderPort, 3, 300},
                      SettingsCase{"zero", "0", "0", "0", kReaderPort, 3, 300},
                      SettingsCase{"negative", "-1", "-2", "-40", kReaderPort, 3, 300},
                      SettingsCase{"not_numbers", "port", "3x", "1e2", kReaderPort, 3, 300}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelkor
