/*
 * Pins how the raw bytes of a version buffer and of a serial record become text. The version cases
 * build a buffer filled with a visible byte, so that reading too far shows up in the result. The
 * serial cases come from a table, with a separate check that the tail of the record has no
 * influence.
 */
#include "convert/ReaderFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The fill remains behind the copied zero byte, where a missed end would turn it into extra
// characters. The text and its zero must fit in the buffer.
VersionBuffer VersionOf(const char* text, std::uint8_t fill = 0xAA) {
    VersionBuffer buffer;
    std::memset(buffer.bytes, fill, sizeof buffer.bytes);
    std::memcpy(buffer.bytes, text, std::strlen(text) + 1);
    return buffer;
}

std::string VersionText(const VersionBuffer& buffer) {
    return VersionToStr(&buffer);
}

TEST(VersionToStrTest, StopsAtTheFirstZeroByte) {
    EXPECT_EQ(VersionText(VersionOf("")), std::string());
    EXPECT_EQ(VersionText(VersionOf("ZR-200 v1.4")), "ZR-200 v1.4");
    VersionBuffer buffer = VersionOf("ab");
    buffer.bytes[3] = 'z'; // after the zero byte: never read
    EXPECT_EQ(VersionToStr(&buffer), "ab");
}

TEST(VersionToStrTest, KeepsAtMostSixtyFourCharacters) {
    // Either side of the limit: 63 characters end at the zero byte, while 65 and more are cut to
    // 64 before it is reached.
    for (int length : {63, 64, 65, 70, 127}) {
        VersionBuffer buffer;
        std::memset(buffer.bytes, 'v', sizeof buffer.bytes);
        buffer.bytes[length] = 0;
        EXPECT_EQ(VersionToStr(&buffer),
                  std::string(static_cast<std::size_t>(std::min(length, 64)), 'v'))
            << length;
    }
    VersionBuffer full; // no zero byte anywhere
    std::memset(full.bytes, 'w', sizeof full.bytes);
    EXPECT_EQ(VersionToStr(&full).size(), 64u);
}

TEST(VersionToStrTest, WindowTextKeepsAsciiAsItIs) {
    const VersionBuffer buffer = VersionOf("Ver 2.01 (c)");
    EXPECT_EQ(VersionToWindowText(&buffer), u"Ver 2.01 (c)");
}

struct SerialCase {
    // Rows that list fewer than 16 values have zeros in the remaining bytes.
    std::uint8_t bytes[16];
    const char* expected;
};

class SerialToStrTest : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialToStrTest, WritesTheFourHexGroups) {
    SerialRecord record;
    std::memcpy(record.bytes, GetParam().bytes, sizeof record.bytes);
    EXPECT_EQ(SerialToStr(&record), GetParam().expected);
}

// In the second row, byte 6 gives 1F and the sum of bytes 4 and 5 follows: 0xC0 + 0x50 = 0x110,
// hence "1F110". The sum has at least two digits and is not cut to a byte. Byte 3 is the middle
// group, and bytes 2, 1, 0 in that order make "002710".
INSTANTIATE_TEST_SUITE_P(
    Table, SerialToStrTest,
    testing::Values(SerialCase{{0x2A, 0x01, 0x00, 0x17, 0x05, 0x03, 0x01}, "108-17-00012A"},
                    SerialCase{{0x10, 0x27, 0x00, 0x0B, 0xC0, 0x50, 0x1F}, "1F110-0B-002710"},
                    SerialCase{{0}, "000-00-000000"},
                    SerialCase{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                               "FF1FE-FF-FFFFFF"},
                    SerialCase{{0, 0, 0, 0, 0x80, 0x80, 0}, "0100-00-000000"},
                    SerialCase{{0, 0, 0, 0, 0x00, 0x0A, 0}, "00A-00-000000"},
                    SerialCase{{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xAB, 0xCD, 0xEF, 1, 2, 3,
                                4, 5, 6},
                               "70B-04-030201"}));

TEST(SerialToStrTest, IgnoresBytesSevenToFifteen) {
    SerialRecord a{};
    SerialRecord b{};
    for (int i = 7; i < 16; ++i) {
        // The largest value, 0x11 * 15 = 0xFF, still fits in a byte.
        b.bytes[i] = static_cast<std::uint8_t>(0x11 * i);
    }
    EXPECT_EQ(SerialToStr(&a), SerialToStr(&b));
}

} // namespace
