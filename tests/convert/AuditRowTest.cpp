// An audit row's texts, the same in the wizard's list and in zelkor-ctl's lines.
#include "convert/AuditRow.h"

#include "tests/convert/AuditRecords.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <ctime>
#include <locale>
#include <map>
#include <ostream>
#include <string>

namespace {

std::string Cell(const TransactionRecord& record, AuditColumn column) {
    return AuditCellText(record, column);
}

// The date and time text of a record with the given fields.
std::string DateTimeText(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                         std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
    // Channel, event and tag are fillers. MakeRecord sets the bytes it does not fill to noise, so
    // a text that wrongly drew on them would differ from the expected one.
    return Cell(MakeRecord(1, 0x3001, year, month, day, hour, minute, second, 0),
                AuditColumn::DateTime);
}

// ---- Event texts ----------------------------------------------------------------------------

const std::map<std::uint16_t, std::string>& ListedEvents() {
    // Built on the first call and then shared. The texts are compared letter for letter, so the
    // spelling here has to match EventToStr exactly. The codes form two runs: 0x3001 to 0x3019
    // with 25 texts, and 0x3101 to 0x3104 with 4.
    static const std::map<std::uint16_t, std::string> kEvents = {
        {0x3001, "New tag found"},
        {0x3002, "Tag loss"},
        {0x3003, "Gate is on"},
        {0x3004, "Gate is off"},
        {0x3005, "Car sensor on"},
        {0x3006, "Car sensor off"},
        {0x3007, "Tag send for entry"},
        {0x3008, "Tag send for exit"},
        {0x3009, "Locked"},
        {0x300A, "Unlocked"},
        {0x300B, "Set on"},
        {0x300C, "Set off"},
        {0x300D, "Tag in opposit"},
        {0x300E, "Stack cleared"},
        {0x300F, "Tag removed"},
        {0x3010, "Wait car"},
        {0x3011, "Wait access"},
        {0x3012, "Wait def gate time"},
        {0x3013, "Wait gate close"},
        {0x3014, "Access finished"},
        {0x3015, "Car not found"},
        {0x3016, "Gate not opened"},
        {0x3017, "Gate not closed"},
        {0x3018, "Default access time"},
        {0x3019, "Stack overflow"},
        {0x3101, "Batteri low"},
        {0x3102, "Battery OK"},
        {0x3103, "Reader ON"},
        {0x3104, "Reader off"},
    };
    return kEvents;
}

struct EventCase {
    std::uint16_t code;
    const char* text;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stand beside its type.
// Without it a failure would show the raw bytes of the struct; hex matches how the codes are
// listed.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << "0x" << std::hex << c.code;
}

class EventToStrTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventToStrTest, GivesTheTextOfTheCode) {
    // Checks the lookup by itself first, then the same code carried through a record.
    EXPECT_EQ(EventToStr(GetParam().code), GetParam().text);
    // The row's "Event" column is the same text.
    EXPECT_EQ(Cell(MakeRecord(1, GetParam().code, 2024, 5, 7, 9, 5, 3, 42), AuditColumn::Event),
              GetParam().text);
}

// The listed codes come from the full table below; these are the edges around them and codes
// that a lookup on the low byte alone would wrongly name.
INSTANTIATE_TEST_SUITE_P(
    Edges, EventToStrTest,
    ::testing::Values(EventCase{0x0000, ""}, EventCase{0x0001, ""}, EventCase{0x2FFF, ""},
                      EventCase{0x3000, ""}, EventCase{0x3001, "New tag found"},
                      EventCase{0x3019, "Stack overflow"}, EventCase{0x301A, ""},
                      EventCase{0x30FF, ""}, EventCase{0x3100, ""},
                      EventCase{0x3101, "Batteri low"}, EventCase{0x3104, "Reader off"},
                      EventCase{0x3105, ""}, EventCase{0x2003, ""}, EventCase{0x3203, ""},
                      EventCase{0x4001, ""}, EventCase{0xB003, ""}, EventCase{0xFFFF, ""}));

// Runs through all 65536 codes and compares each with the listed text, or with an empty text when
// the code is not listed.
TEST(EventToStrTable, EveryCodeGivesItsListedTextOrNothing) {
    int named = 0;
    // The counter is wider than a code on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto listed = ListedEvents().find(static_cast<std::uint16_t>(code));
        const std::string expected =
            listed == ListedEvents().end() ? std::string() : listed->second;
        const std::string text = EventToStr(static_cast<std::uint16_t>(code));
        // ASSERT stops at the first wrong code, where EXPECT could report thousands.
        ASSERT_EQ(text, expected) << "code 0x" << std::hex << code;
        named += text.empty() ? 0 : 1;
    }
    // 25 + 4 texts. Since each text already equals its listed one, this pins the size of the list
    // itself: an entry dropped from both the list and the lookup would otherwise go unseen.
    EXPECT_EQ(named, 29);
}

// ---- Date and time --------------------------------------------------------------------------

struct DateTimeCase {
    // Also becomes the end of the test's name, so it has to be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    const char* text;
};

void PrintTo(const DateTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class AuditDateTimeTextTest : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(AuditDateTimeTextTest, GivesTheRowText) {
    const DateTimeCase& c = GetParam();
    EXPECT_EQ(DateTimeText(c.year, c.month, c.day, c.hour, c.minute, c.second), c.text);
}

// The year is shown as its last two digits, so 100 gives "00" and 65535 gives "35". Other fields
// are padded to two digits but never cut, so hour 123 stays whole. Only the date can earn the
// note: 24:60:255 passes without one, while an impossible date keeps its numbers and gets
// "(invalid date)" after the time. Valid years run from 1 to 9999.
const DateTimeCase kDateTimeCases[] = {
    {"FullYear", 2024, 5, 7, 9, 5, 3, "07-05-24 09:05:03"},
    {"TwoDigitYear", 24, 5, 7, 9, 5, 3, "07-05-24 09:05:03"},
    {"Year100", 100, 5, 7, 9, 5, 3, "07-05-00 09:05:03"},
    {"Year2000", 2000, 1, 1, 0, 0, 0, "01-01-00 00:00:00"},
    {"YearOne", 1, 1, 1, 0, 0, 0, "01-01-01 00:00:00"},
    {"LastValidDay", 9999, 12, 31, 23, 59, 59, "31-12-99 23:59:59"},
    {"HourOfThreeDigits", 2024, 5, 7, 123, 5, 3, "07-05-24 123:05:03"},
    {"TimeNotRangeChecked", 2024, 5, 7, 24, 60, 255, "07-05-24 24:60:255"},
    {"TwoDigitFields", 2024, 11, 30, 10, 45, 59, "30-11-24 10:45:59"},
    {"LeapDay", 2024, 2, 29, 12, 0, 0, "29-02-24 12:00:00"},
    {"LeapDayOfA400Year", 2000, 2, 29, 12, 0, 0, "29-02-00 12:00:00"},
    {"YearZero", 0, 5, 7, 9, 5, 3, "07-05-00 09:05:03 (invalid date)"},
    {"MonthZero", 2024, 0, 7, 9, 5, 3, "07-00-24 09:05:03 (invalid date)"},
    {"Month13", 2024, 13, 7, 9, 5, 3, "07-13-24 09:05:03 (invalid date)"},
    {"DayZero", 2024, 5, 0, 9, 5, 3, "00-05-24 09:05:03 (invalid date)"},
    {"April31", 2024, 4, 31, 9, 5, 3, "31-04-24 09:05:03 (invalid date)"},
    {"LeapDayOfCommonYear", 2023, 2, 29, 9, 5, 3, "29-02-23 09:05:03 (invalid date)"},
    {"LeapDayOfA100Year", 1900, 2, 29, 9, 5, 3, "29-02-00 09:05:03 (invalid date)"},
    {"Year10000", 10000, 1, 1, 0, 0, 0, "01-01-00 00:00:00 (invalid date)"},
    {"LargestYear", 65535, 1, 1, 0, 0, 0, "01-01-35 00:00:00 (invalid date)"},
    {"ThreeDigitDayAndMonth", 2024, 255, 255, 9, 5, 3, "255-255-24 09:05:03 (invalid date)"},
};

// ValuesIn copies the table, and the lambda replaces the default index with the case's name,
// giving Cases/AuditDateTimeTextTest.GivesTheRowText/LeapDay for example.
INSTANTIATE_TEST_SUITE_P(Cases, AuditDateTimeTextTest, ::testing::ValuesIn(kDateTimeCases),
                         [](const ::testing::TestParamInfo<DateTimeCase>& info) {
                             return std::string(info.param.name);
                         });

// Each month's last day is valid and the day after it is not, in a common and a leap year.
struct MonthLengthCase {
    std::uint16_t year;
    std::uint8_t month;
    // The month's last valid day, not a day to be formatted.
    std::uint8_t days;
};

// The cast is needed because a uint8_t streams as a character: month 10 would print a line break.
void PrintTo(const MonthLengthCase& c, std::ostream* os) {
    *os << c.year << "-" << static_cast<int>(c.month);
}

class MonthLengthTest : public ::testing::TestWithParam<MonthLengthCase> {};

TEST_P(MonthLengthTest, LastDayIsValidAndTheNextIsNot) {
    const MonthLengthCase& c = GetParam();
    EXPECT_TRUE(IsValidAuditDate(c.year, c.month, 1));
    EXPECT_TRUE(IsValidAuditDate(c.year, c.month, c.days));
    // The sum is an int, so it is cast back to the parameter's type. The largest value is 31 + 1 =
    // 32, far from wrapping.
    EXPECT_FALSE(IsValidAuditDate(c.year, c.month, static_cast<std::uint8_t>(c.days + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    CommonYear, MonthLengthTest,
    ::testing::Values(MonthLengthCase{2023, 1, 31}, MonthLengthCase{2023, 2, 28},
                      MonthLengthCase{2023, 3, 31}, MonthLengthCase{2023, 4, 30},
                      MonthLengthCase{2023, 5, 31}, MonthLengthCase{2023, 6, 30},
                      MonthLengthCase{2023, 7, 31}, MonthLengthCase{2023, 8, 31},
                      MonthLengthCase{2023, 9, 30}, MonthLengthCase{2023, 10, 31},
                      MonthLengthCase{2023, 11, 30}, MonthLengthCase{2023, 12, 31}));

// Covers each branch of the Gregorian rule: 2024 divides by 4 and is leap, 1900 and 2100 divide by
// 100 and are not, 2000 divides by 400 and is. Years 4 and 9996 are the first and last leap years
// within 1 to 9999.
INSTANTIATE_TEST_SUITE_P(LeapYears, MonthLengthTest,
                         ::testing::Values(MonthLengthCase{2024, 2, 29},
                                           MonthLengthCase{2000, 2, 29},
                                           MonthLengthCase{1900, 2, 28}, MonthLengthCase{4, 2, 29},
                                           MonthLengthCase{9996, 2, 29},
                                           MonthLengthCase{2100, 2, 28}));

// The text stays the same whatever the process's locale is. Each locale here (made for the tests
// at build time, see CMakeLists.txt) writes the date differently through its own format, so a
// text built through the locale would fail.
class AuditDateTimeLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    // Switches both the C locale and the C++ global one, so formatting through strftime or through
    // a newly made stream would follow it. setlocale goes first because it reports a missing
    // locale by returning null, while the std::locale constructor throws. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        const std::string name = std::string(GetParam()) + ".UTF-8";
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name << " not made";
        std::locale::global(std::locale(name));
    }
    // The locale belongs to the whole process, so it has to be put back or later tests would run
    // under it. GoogleTest calls this even after a fatal failure in SetUp.
    void TearDown() override {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_P(AuditDateTimeLocaleTest, TextDoesNotFollowTheProcessLocale) {
    // std::tm counts years from 1900 and months from 0, so 124, 4 and 7 mean 7 May 2024, the date
    // formatted below.
    std::tm date{};
    date.tm_year = 124;
    date.tm_mon = 4;
    date.tm_mday = 7;
    char localText[64];
    // "%x" is the locale's own date format. strftime returns 0 when the result does not fit, and
    // the buffer must not be read then.
    ASSERT_GT(std::strftime(localText, sizeof localText, "%x", &date), 0u);
    // Proves that the locale is in force and writes this date in another way. If it gave the same
    // text, the checks below would pass without showing anything.
    ASSERT_NE(std::string(localText), "07-05-24");
    EXPECT_EQ(DateTimeText(2024, 5, 7, 9, 5, 3), "07-05-24 09:05:03");
    // Takes the path for an impossible date as well, with a three-digit hour, so that the note and
    // the unpadded number are covered under each locale.
    EXPECT_EQ(DateTimeText(2024, 4, 31, 123, 5, 3), "31-04-24 123:05:03 (invalid date)");
}

INSTANTIATE_TEST_SUITE_P(Locales, AuditDateTimeLocaleTest,
                         ::testing::Values("ar_EG", "fa_IR", "de_DE", "en_US", "ja_JP"));

// ---- Tag and channel ------------------------------------------------------------------------

struct TagCase {
    std::uint32_t tag;
    const char* text;
};

void PrintTo(const TagCase& c, std::ostream* os) {
    *os << c.tag;
}

class TagTextTest : public ::testing::TestWithParam<TagCase> {};

// Tag 0 stands for no tag and gives an empty text. Any other value gets "0x" and eight digits, so
// 42, which is 0x2A, becomes "0x0000002A".
TEST_P(TagTextTest, GivesEightUpperCaseHexDigits) {
    EXPECT_EQ(Cell(MakeRecord(1, 0x3001, 2024, 5, 7, 9, 5, 3, GetParam().tag), AuditColumn::Tag),
              GetParam().text);
}

// 0x10000000 uses the highest digit, which needs no padding, and 0xABCDEF shows upper-case letters
// behind two zeros.
INSTANTIATE_TEST_SUITE_P(Cases, TagTextTest,
                         ::testing::Values(TagCase{0, ""}, TagCase{1, "0x00000001"},
                                           TagCase{42, "0x0000002A"},
                                           TagCase{0xABCDEFu, "0x00ABCDEF"},
                                           TagCase{0x10000000u, "0x10000000"},
                                           TagCase{0xFFFFFFFFu, "0xFFFFFFFF"}));

struct ChannelCase {
    std::uint8_t channel;
    const char* text;
};

// Cast for the same reason as the month above: a uint8_t would print as a character.
void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << static_cast<int>(c.channel);
}

class ChannelTextTest : public ::testing::TestWithParam<ChannelCase> {};

// The channel is a single byte, so a text built by streaming it directly would hold a character in
// place of the number; 10 and 255 would show that.
TEST_P(ChannelTextTest, GivesPlainDecimal) {
    EXPECT_EQ(
        Cell(MakeRecord(GetParam().channel, 0x3001, 2024, 5, 7, 9, 5, 3, 0), AuditColumn::Channel),
        GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelTextTest,
                         ::testing::Values(ChannelCase{0, "0"}, ChannelCase{1, "1"},
                                           ChannelCase{2, "2"}, ChannelCase{10, "10"},
                                           ChannelCase{255, "255"}));

// ---- The whole row ----------------------------------------------------------------------------

struct RowCase {
    const char* name;
    TransactionRecord record;
    // Sized by the column count and filled in column order, so a new column needs one more text in
    // each row of the table.
    std::array<const char*, kAuditColumnCount> texts;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class AuditRowTextsTest : public ::testing::TestWithParam<RowCase> {};

// The four texts in column order, as the list shows them and zelkor-ctl prints them.
TEST_P(AuditRowTextsTest, GivesTheFourColumnsInOrder) {
    // Reads each text in two ways, from the whole row and from the single cell, so the two
    // functions cannot drift apart. The cast from index to AuditColumn relies on the enumerators
    // being numbered from 0 in the order shown.
    const RowCase& c = GetParam();
    const std::array<std::string, kAuditColumnCount> texts = AuditRowTexts(c.record);
    for (int column = 0; column < kAuditColumnCount; ++column) {
        EXPECT_EQ(texts[column], c.texts[column]) << "column " << column;
        EXPECT_EQ(Cell(c.record, static_cast<AuditColumn>(column)), c.texts[column])
            << "column " << column;
    }
}

// Each entry goes through MakeRecord, in the order channel, event code, year, month, day, hour,
// minute, second, tag. One column being empty or noted as invalid must leave the other three as
// they are, which the entries for tag 0, the unlisted code 0x301A and year 0 show.
const RowCase kRowCases[] = {
    {"GateIsOn",
     MakeRecord(2, 0x3003, 2024, 5, 7, 9, 5, 3, 42),
     {"2", "07-05-24 09:05:03", "0x0000002A", "Gate is on"}},
    // No tag: an empty "Tag" column, and the event text stays in "Event".
    {"TagZero",
     MakeRecord(2, 0x3003, 2024, 5, 7, 9, 5, 3, 0),
     {"2", "07-05-24 09:05:03", "", "Gate is on"}},
    {"EventWithoutText",
     MakeRecord(1, 0x301A, 2024, 5, 7, 9, 5, 3, 7),
     {"1", "07-05-24 09:05:03", "0x00000007", ""}},
    {"YearInFull",
     MakeRecord(1, 0x3002, 2024, 5, 7, 9, 5, 3, 0),
     {"1", "07-05-24 09:05:03", "", "Tag loss"}},
    {"YearOfTwoDigits",
     MakeRecord(1, 0x3002, 24, 5, 7, 9, 5, 3, 0),
     {"1", "07-05-24 09:05:03", "", "Tag loss"}},
    {"Year100",
     MakeRecord(1, 0x3002, 100, 5, 7, 9, 5, 3, 0),
     {"1", "07-05-00 09:05:03", "", "Tag loss"}},
    // The hour as it came, in three digits and without a note: only the date is judged.
    {"Hour123",
     MakeRecord(1, 0x3004, 2023, 4, 30, 123, 5, 3, 0),
     {"1", "30-04-23 123:05:03", "", "Gate is off"}},
    // An impossible date keeps the channel and the rest of the row.
    {"Year0",
     MakeRecord(0, 0x3103, 0, 5, 7, 9, 5, 3, 0),
     {"0", "07-05-00 09:05:03 (invalid date)", "", "Reader ON"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuditRowTextsTest, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The point in time ------------------------------------------------------------------------

struct PointCase {
    // Used as the ending of the test's name, under the same limits as in DateTimeCase.
    const char* name;
    // Held by value, so the case stays usable after the table entry is copied by ValuesIn.
    TransactionRecord record;
    bool named;    // whether the fields name a point in time
    int dayOfWeek; // 0 Sunday .. 6 Saturday, when named
};

void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.name;
}

class AuditPointInTimeTest : public ::testing::TestWithParam<PointCase> {};

// What zelkor-ctl writes as an ISO time: the one date rule, and a clock within a day.
TEST_P(AuditPointInTimeTest, NamesARealPointInTimeOrNone) {
    const PointCase& c = GetParam();
    const std::optional<LocalDateTime> time = AuditPointInTime(c.record);
    // ASSERT, not EXPECT: the lines below read through the optional, which is undefined when it is
    // empty.
    ASSERT_EQ(time.has_value(), c.named);
    // A refused record has no fields to compare, and its dayOfWeek of 0 in the table is only a
    // filler, not a Sunday.
    if (!c.named) {
        return;
    }
    // Values, not references: the record's fields are packed, and so not aligned.
    EXPECT_EQ(time->year, int{c.record.year});
    EXPECT_EQ(time->month, int{c.record.month});
    EXPECT_EQ(time->day, int{c.record.day});
    EXPECT_EQ(time->hour, int{c.record.hour});
    EXPECT_EQ(time->minute, int{c.record.minute});
    EXPECT_EQ(time->second, int{c.record.second});
    // Worked out from the date, as the record carries no weekday into MakeRecord: 7 May 2024 is a
    // Tuesday, thus 2.
    EXPECT_EQ(time->dayOfWeek(), c.dayOfWeek);
}

// Stricter than the row's text. Hour 24, minute 60 and second 60 are printed there without a note,
// but name no point in time here; 23:59:59 is the last time of day taken. Year 100 is kept as the
// year 100: its 1 January is a Friday, 5, while in 2000, which has the same "00" in the list, it
// was a Saturday, 6.
const PointCase kPointCases[] = {
    {"Tuesday", MakeRecord(2, 0x3003, 2024, 5, 7, 9, 5, 3, 42), true, 2},
    {"LastSecondOfALeapDay", MakeRecord(1, 0x3003, 2024, 2, 29, 23, 59, 59, 0), true, 4},
    {"Year100", MakeRecord(1, 0x3003, 100, 1, 1, 0, 0, 0, 0), true, 5},
    {"Hour24", MakeRecord(1, 0x3003, 2024, 5, 7, 24, 0, 0, 0), false, 0},
    {"Hour123", MakeRecord(1, 0x3003, 2023, 4, 30, 123, 5, 3, 0), false, 0},
    {"Minute60", MakeRecord(1, 0x3003, 2024, 5, 7, 9, 60, 3, 0), false, 0},
    {"Second60", MakeRecord(1, 0x3003, 2024, 5, 7, 9, 5, 60, 0), false, 0},
    {"Year0", MakeRecord(1, 0x3003, 0, 5, 7, 9, 5, 3, 0), false, 0},
    {"April31", MakeRecord(1, 0x3003, 2023, 4, 31, 9, 5, 3, 0), false, 0},
    {"LeapDayOfCommonYear", MakeRecord(1, 0x3003, 2023, 2, 29, 9, 5, 3, 0), false, 0},
};

// A failure is reported under the case's name, such as
// Cases/AuditPointInTimeTest.NamesARealPointInTimeOrNone/Hour24, which can also be used in a test
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, AuditPointInTimeTest, ::testing::ValuesIn(kPointCases),
                         [](const ::testing::TestParamInfo<PointCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
