#include "convert/ReaderFormats.h"

#include "calendar/Calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

enum Weekday { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

LocalDateTime At(int year, int month, int day, int hour, int minute, int second, int dayOfWeek) {
    return LocalDateTime{year, month, day, hour, minute, second, dayOfWeek};
}

struct PackCase {
    LocalDateTime when;
    std::uint32_t date;
    std::uint32_t time;
};

class PackDateTimeTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackDateTimeTest, PacksFieldsIntoTheirBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(PackDate(c.when), c.date) << std::hex << PackDate(c.when);
    EXPECT_EQ(PackTime(c.when), c.time) << std::hex << PackTime(c.when);
}

// The calendar that gives a record's point in time its weekday agrees with every case.
TEST_P(PackDateTimeTest, CalendarKnowsTheWeekday) {
    const LocalDateTime& when = GetParam().when;
    EXPECT_EQ(zelkor::calendar::DayOfWeek(when.year, when.month, when.day), when.dayOfWeek);
}

// The milliseconds are dropped where the window reads its clock (app/RegionalFormats).
INSTANTIATE_TEST_SUITE_P(
    Table, PackDateTimeTest,
    testing::Values(PackCase{At(2024, 3, 15, 14, 5, 9, kFriday), 0x07E8030Fu, 0x060E0509u},
                    PackCase{At(2024, 3, 17, 0, 0, 0, kSunday), 0x07E80311u, 0x01000000u},
                    PackCase{At(2024, 3, 16, 23, 59, 59, kSaturday), 0x07E80310u, 0x07173B3Bu},
                    PackCase{At(2024, 3, 18, 12, 0, 0, kMonday), 0x07E80312u, 0x020C0000u},
                    PackCase{At(2023, 12, 31, 1, 2, 3, kSunday), 0x07E70C1Fu, 0x01010203u},
                    PackCase{At(9999, 12, 31, 0, 0, 0, kFriday), 0x270F0C1Fu, 0x06000000u},
                    PackCase{At(1, 1, 1, 0, 0, 0, kMonday), 0x00010101u, 0x02000000u},
                    PackCase{At(2000, 2, 29, 6, 7, 8, kTuesday), 0x07D0021Du, 0x03060708u}));

// zelkor-ctl reads its clock through the C library.
TEST(LocalDateTimeFromTmTest, TakesTheCalendarFieldsAndTheWeekday) {
    std::tm time{};
    time.tm_year = 124; // 2024
    time.tm_mon = 2;    // March
    time.tm_mday = 15;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    time.tm_wday = 5; // Friday
    const LocalDateTime local = LocalDateTimeFromTm(time);
    EXPECT_EQ(PackDate(local), 0x07E8030Fu);
    EXPECT_EQ(PackTime(local), 0x060E0509u);
}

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
    std::uint8_t bytes[16];
    const char* expected;
};

class SerialToStrTest : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialToStrTest, WritesTheFourHexGroups) {
    SerialRecord record;
    std::memcpy(record.bytes, GetParam().bytes, sizeof record.bytes);
    EXPECT_EQ(SerialToStr(&record), GetParam().expected);
}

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
        b.bytes[i] = static_cast<std::uint8_t>(0x11 * i);
    }
    EXPECT_EQ(SerialToStr(&a), SerialToStr(&b));
}

TEST(LocalDateTimeAtTest, IsNothingWhereTheSystemCannotSayTheLocalTime) {
    // Beyond any year the C library's calendar holds.
    EXPECT_FALSE(LocalDateTimeAt(std::numeric_limits<std::time_t>::max()).has_value());
}

TEST(LocalDateTimeAtTest, ReadsTheLocalClockWithItsDayOfTheWeek) {
    // The epoch is Thursday 1 January 1970 in UTC, and the Wednesday before west of it.
    const std::optional<LocalDateTime> local = LocalDateTimeAt(0);
    ASSERT_TRUE(local.has_value());
    const bool thursday =
        local->year == 1970 && local->month == 1 && local->day == 1 && local->dayOfWeek == 4;
    const bool wednesday =
        local->year == 1969 && local->month == 12 && local->day == 31 && local->dayOfWeek == 3;
    EXPECT_TRUE(thursday || wednesday) << local->year << '-' << local->month << '-' << local->day;
}

} // namespace
