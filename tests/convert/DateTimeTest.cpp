#include "convert/DateTime.h"
#include "convert/RecordTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

enum Weekday { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

struct PackCase {
    LocalDateTime when;
    int dayOfWeek; // as std::tm counts: 0 Sunday
    std::uint32_t date;
    std::uint32_t time;
};

class PackDateTimeTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackDateTimeTest, PacksFieldsIntoTheirBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(PackDate(c.when), c.date) << std::hex << PackDate(c.when);
    EXPECT_EQ(PackTime(c.when), c.time) << std::hex << PackTime(c.when);
}

// The weekday the packed time carries is the calendar's, never one kept beside the date.
TEST_P(PackDateTimeTest, CalendarKnowsTheWeekday) {
    EXPECT_EQ(GetParam().when.dayOfWeek(), GetParam().dayOfWeek);
}

TEST_P(PackDateTimeTest, UnpacksToTheFieldsItWasPackedFrom) {
    const auto& c = GetParam();
    LocalDateTime time{1999, 9, 9, 9, 9, 9};
    ASSERT_TRUE(UnpackDateTime(c.time, c.date, time));
    EXPECT_EQ(ClockText(time, ' '), ClockText(c.when, ' '));
}

// The milliseconds are dropped where the window reads its clock (app/RegionalFormats).
INSTANTIATE_TEST_SUITE_P(
    Table, PackDateTimeTest,
    testing::Values(PackCase{{2024, 3, 15, 14, 5, 9}, kFriday, 0x07E8030Fu, 0x060E0509u},
                    PackCase{{2024, 3, 17, 0, 0, 0}, kSunday, 0x07E80311u, 0x01000000u},
                    PackCase{{2024, 3, 16, 23, 59, 59}, kSaturday, 0x07E80310u, 0x07173B3Bu},
                    PackCase{{2024, 3, 18, 12, 0, 0}, kMonday, 0x07E80312u, 0x020C0000u},
                    PackCase{{2023, 12, 31, 1, 2, 3}, kSunday, 0x07E70C1Fu, 0x01010203u},
                    PackCase{{9999, 12, 31, 0, 0, 0}, kFriday, 0x270F0C1Fu, 0x06000000u},
                    PackCase{{1, 1, 1, 0, 0, 0}, kMonday, 0x00010101u, 0x02000000u},
                    PackCase{{2000, 2, 29, 6, 7, 8}, kTuesday, 0x07D0021Du, 0x03060708u}));

// The emulated reader refuses a packed date and time that names no real one, or whose weekday
// is outside 1 to 7, and keeps its clock.
struct RefusedCase {
    const char* name;
    std::uint32_t date;
    std::uint32_t time;
};

class UnpackRefusesTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(UnpackRefusesTest, LeavesTheTimeAsItWas) {
    const LocalDateTime before{2024, 5, 7, 9, 5, 3};
    LocalDateTime time = before;
    EXPECT_FALSE(UnpackDateTime(GetParam().time, GetParam().date, time));
    EXPECT_EQ(ClockText(time, ' '), ClockText(before, ' '));
}

INSTANTIATE_TEST_SUITE_P(Table, UnpackRefusesTest,
                         testing::Values(RefusedCase{"Weekday0", 0x07E8030Fu, 0x000E0509u},
                                         RefusedCase{"Weekday8", 0x07E8030Fu, 0x080E0509u},
                                         RefusedCase{"February30", 0x07E8021Eu, 0x060E0509u},
                                         RefusedCase{"Month13", 0x07E80D01u, 0x060E0509u},
                                         RefusedCase{"Year0", 0x00000101u, 0x060E0509u},
                                         RefusedCase{"Year10000", 0x27100101u, 0x060E0509u},
                                         RefusedCase{"Hour24", 0x07E8030Fu, 0x06180000u},
                                         RefusedCase{"Second60", 0x07E8030Fu, 0x060E053Cu}),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

// The emulated reader's clock runs on by these seconds, across months, years and eras.
struct SecondsCase {
    LocalDateTime when;
    std::int64_t seconds;
};

class SecondsTest : public testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, CountsFromTheEpochAndBack) {
    const auto& c = GetParam();
    EXPECT_EQ(SecondsFromDateTime(c.when), c.seconds);
    EXPECT_EQ(ClockText(DateTimeFromSeconds(c.seconds), ' '), ClockText(c.when, ' '));
}

INSTANTIATE_TEST_SUITE_P(Table, SecondsTest,
                         testing::Values(SecondsCase{{1970, 1, 1, 0, 0, 0}, 0},
                                         SecondsCase{{1969, 12, 31, 23, 59, 59}, -1},
                                         SecondsCase{{2000, 3, 1, 0, 0, 0}, 951868800},
                                         SecondsCase{{2024, 3, 15, 14, 5, 9}, 1710511509},
                                         SecondsCase{{1, 1, 1, 0, 0, 0}, -62135596800},
                                         SecondsCase{{9999, 12, 31, 23, 59, 59}, 253402300799}));

// zelkor-ctl and the emulated reader read their clock through the C library.
TEST(LocalDateTimeFromTmTest, TakesTheCalendarFields) {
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

TEST(LocalDateTimeAtTest, IsNothingWhereTheSystemCannotSayTheLocalTime) {
    // Beyond any year the C library's calendar holds.
    EXPECT_FALSE(LocalDateTimeAt(std::numeric_limits<std::time_t>::max()).has_value());
}

TEST(LocalDateTimeAtTest, ReadsTheLocalClockWithItsDayOfTheWeek) {
    // The epoch is Thursday 1 January 1970 in UTC, and the Wednesday before west of it.
    const std::optional<LocalDateTime> local = LocalDateTimeAt(0);
    ASSERT_TRUE(local.has_value());
    const bool thursday =
        local->year == 1970 && local->month == 1 && local->day == 1 && local->dayOfWeek() == 4;
    const bool wednesday =
        local->year == 1969 && local->month == 12 && local->day == 31 && local->dayOfWeek() == 3;
    EXPECT_TRUE(thursday || wednesday) << local->year << '-' << local->month << '-' << local->day;
}

TEST(ClockTextTest, WritesTheDateThenTheTime) {
    EXPECT_EQ(ClockText({2024, 5, 7, 9, 5, 3}, ' '), "2024-05-07 09:05:03");
    EXPECT_EQ(ClockText({100, 1, 2, 3, 4, 5}, 'T'), "0100-01-02T03:04:05");
}

// ---- A record's time ------------------------------------------------------------------------

TEST(RecordTimeTest, GoesIntoThePublicRecordAndBackUnjudged) {
    const RecordTime time{2023, 4, 31, 123, 5, 3}; // no such day, no such hour: kept as they are
    TransactionRecord record{};
    SetRecordTime(record, time);
    // The public record is packed: its fields are read by value, never bound to a reference.
    const std::vector<int> fields{record.year, record.month,  record.day,
                                  record.hour, record.minute, record.second};
    EXPECT_EQ(fields, (std::vector<int>{2023, 4, 31, 123, 5, 3}));
    EXPECT_TRUE(RecordTimeOf(record) == time);
    EXPECT_FALSE(PointInTime(time).has_value());
}

TEST(RecordTimeTest, TakesAClockAndGivesItBackAsAPointInTime) {
    const LocalDateTime clock{2024, 2, 29, 23, 59, 59};
    const RecordTime time = RecordTimeAt(clock);
    EXPECT_TRUE((time == RecordTime{2024, 2, 29, 23, 59, 59}));
    const std::optional<LocalDateTime> point = PointInTime(time);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(ClockText(*point, 'T'), "2024-02-29T23:59:59");
}

} // namespace
