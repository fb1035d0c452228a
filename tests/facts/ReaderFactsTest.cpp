// The reader's facts (ZelkorReader.h) against the reader's documented numbers, built by a C
// compiler as by ours, and the two ends that use the packed date and time tied together: what
// the front ends pack, the emulated reader unpacks to the same fields.
#include "tests/support/ReaderFacts.h"
#include "FactsInC.h"

#include "convert/DateTime.h"
#include "convert/ReaderFormats.h"
#include <zelkor/ZelkorReader.h>
#include <zelkor/ZelkorResultText.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct PackCase {
    const char* name;
    LocalDateTime local;
    int dayOfWeek; // as std::tm counts, 0 Sunday; the packed weekday counts 1 Sunday
    std::uint32_t packedDate;
    std::uint32_t packedTime;
};

const PackCase kPackCases[] = {
    {"friday_15_march_2024", {2024, 3, 15, 14, 5, 9}, 5, 0x07E8030Fu, 0x060E0509u},
    {"monday_1_january_1", {1, 1, 1, 0, 0, 0}, 1, 0x00010101u, 0x02000000u},
    {"friday_31_december_9999", {9999, 12, 31, 23, 59, 59}, 5, 0x270F0C1Fu, 0x06173B3Bu},
    {"leap_day_2024", {2024, 2, 29, 12, 0, 30}, 4, 0x07E8021Du, 0x050C001Eu},
};

class PackedDateTime : public testing::TestWithParam<PackCase> {};

TEST_P(PackedDateTime, PacksAsTheReaderDocumentsInCAndCpp) {
    const PackCase& c = GetParam();
    EXPECT_EQ(PackDate(c.local), c.packedDate);
    EXPECT_EQ(PackTime(c.local), c.packedTime);
    EXPECT_EQ(PackDateInC(c.local.year, c.local.month, c.local.day), c.packedDate);
    EXPECT_EQ(PackTimeInC(c.local.hour, c.local.minute, c.local.second, c.dayOfWeek + 1),
              c.packedTime);
}

TEST_P(PackedDateTime, UnpacksToTheFieldsItWasPackedFrom) {
    const PackCase& c = GetParam();
    const ZelkorDateTime time = ZelkorUnpackDateTime(c.packedTime, c.packedDate);
    EXPECT_EQ(time.year, static_cast<std::uint32_t>(c.local.year));
    EXPECT_EQ(time.month, static_cast<std::uint32_t>(c.local.month));
    EXPECT_EQ(time.day, static_cast<std::uint32_t>(c.local.day));
    EXPECT_EQ(time.hour, static_cast<std::uint32_t>(c.local.hour));
    EXPECT_EQ(time.minute, static_cast<std::uint32_t>(c.local.minute));
    EXPECT_EQ(time.second, static_cast<std::uint32_t>(c.local.second));
    EXPECT_EQ(time.weekday, static_cast<std::uint32_t>(c.dayOfWeek + 1));
}

TEST_P(PackedDateTime, TheEmulatedReaderSetsItsClockToWhatTheFrontEndsPack) {
    const PackCase& c = GetParam();
    LocalDateTime time;
    ASSERT_TRUE(UnpackDateTime(PackTime(c.local), PackDate(c.local), time));
    EXPECT_EQ(time.year, c.local.year);
    EXPECT_EQ(time.month, c.local.month);
    EXPECT_EQ(time.day, c.local.day);
    EXPECT_EQ(time.hour, c.local.hour);
    EXPECT_EQ(time.minute, c.local.minute);
    EXPECT_EQ(time.second, c.local.second);
}

INSTANTIATE_TEST_SUITE_P(Table, PackedDateTime, testing::ValuesIn(kPackCases),
                         [](const testing::TestParamInfo<PackCase>& info) {
                             return std::string(info.param.name);
                         });

struct MaskCase {
    std::uint32_t returned;
    std::uint16_t code;
};

class ResultMask : public testing::TestWithParam<MaskCase> {};

TEST_P(ResultMask, KeepsTheLowSixteenBitsOnly) {
    EXPECT_EQ(ZelkorResultCode(GetParam().returned), GetParam().code);
    EXPECT_EQ(ResultCodeInC(GetParam().returned), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultMask,
                         testing::Values(MaskCase{0x00010000u, 0}, MaskCase{0xFFFF0005u, 5},
                                         MaskCase{0x0000FFFFu, 0xFFFF},
                                         MaskCase{0x12345678u, 0x5678}));

struct AddressCase {
    std::uint32_t address;
    const char* text;
};

class AddressText : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressText, WritesTheTopByteFirst) {
    char text[ZELKOR_ADDRESS_TEXT_SIZE];
    std::memset(text, 'x', sizeof text);
    EXPECT_STREQ(ZelkorAddressText(GetParam().address, text), GetParam().text);
    std::memset(text, 'x', sizeof text);
    EXPECT_STREQ(AddressTextInC(GetParam().address, text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, AddressText,
                         testing::Values(AddressCase{0x7F0000C7u, "127.0.0.199"},
                                         AddressCase{0u, "0.0.0.0"},
                                         AddressCase{0xFFFFFFFFu, "255.255.255.255"},
                                         AddressCase{0xC0A80048u, "192.168.0.72"}));

TEST(ReaderFacts, ChannelsAndLimitsAreTheDocumentedOnes) {
    namespace fact = zelkor::test::fact;
    EXPECT_EQ(ZELKOR_FIRST_CHANNEL, fact::FirstChannel);
    EXPECT_EQ(ZELKOR_CHANNEL_COUNT, fact::ChannelCount);
    EXPECT_EQ(ZELKOR_MAX_ACTIVITY, fact::MaxActivity);
    EXPECT_EQ(ZELKOR_MAX_MEM_TIME, fact::MaxMemTime);
    EXPECT_EQ(ZELKOR_MAX_DUMPING, fact::MaxDumping);
    EXPECT_EQ(ZELKOR_ONE, 1u);
}

TEST(ReaderFacts, ResultTextCountEndsAtTheFirstUnknownCode) {
    for (std::uint32_t code = 0; code < ZELKOR_RESULT_TEXT_COUNT; ++code) {
        EXPECT_STRNE(ZelkorResultText(code), "UNKNOWN") << code;
    }
    EXPECT_STREQ(ZelkorResultText(ZELKOR_RESULT_TEXT_COUNT), "UNKNOWN");
    EXPECT_EQ(ZELKOR_RESULT_TEXT_COUNT, 7);
}

} // namespace
