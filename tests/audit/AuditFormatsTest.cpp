/*
 * Fixes the exact texts made for audit rows: event names, date and time, tag numbers and channel
 * numbers. Most tests follow one pattern: a struct pairs an input with its expected text, a
 * fixture takes it as its parameter, and a list supplies the cases. Event texts are also checked
 * for every 16-bit code against a second table kept here, and dates are checked again under
 * several default locales. Results are turned into std::string before comparing, so that a failure
 * prints both texts readably.
 */
#include "AuditFormats.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace {

// ---- Event texts ----------------------------------------------------------------------------

const std::map<std::uint16_t, QString>& ListedEvents() {
    // A copy of the texts held apart from the code under test, so a change to an event text has to
    // be made here as well. The comparison is character for character, capitals included ("Reader
    // ON" but "Reader off"). Being a local static, the map is built on first use, not at program
    // start.
    static const std::map<std::uint16_t, QString> kEvents = {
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

// GoogleTest finds PrintTo through the argument's namespace, so it must stay beside EventCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << "0x" << std::hex << c.code;
}

class EventToStrTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventToStrTest, GivesTheTextOfTheCode) {
    EXPECT_EQ(EventToStr(GetParam().code).toStdString(), GetParam().text);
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

TEST(EventToStrTable, EveryCodeGivesItsListedTextOrNothing) {
    int named = 0;
    // The counter is wider than the code on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto listed = ListedEvents().find(static_cast<std::uint16_t>(code));
        const QString expected = listed == ListedEvents().end() ? QString() : listed->second;
        const QString text = EventToStr(static_cast<std::uint16_t>(code));
        // ASSERT rather than EXPECT, so that a broken lookup stops at the first wrong code instead
        // of reporting thousands.
        ASSERT_EQ(text.toStdString(), expected.toStdString()) << "code 0x" << std::hex << code;
        named += text.isEmpty() ? 0 : 1;
    }
    // 25 codes from 0x3001 to 0x3019 and 4 from 0x3101 to 0x3104. The fixed number also fails if
    // an entry disappears from both tables at once, which the comparison above would not notice.
    EXPECT_EQ(named, 29);
}

// ---- Date and time --------------------------------------------------------------------------

struct DateTimeCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    // The time fields can hold up to 255, so a text may need three digits for any of them.
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    const char* text;
};

void PrintTo(const DateTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class AuditDateTimeToStrTest : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(AuditDateTimeToStrTest, GivesTheRowText) {
    const DateTimeCase& c = GetParam();
    EXPECT_EQ(AuditDateTimeToStr(c.year, c.month, c.day, c.hour, c.minute, c.second).toStdString(),
              c.text);
}

// The text is day, month, and the year's last two digits, then the time: 2024 gives 24, 10000
// gives 00 and 65535 gives 35. Fields are padded to two digits but never cut, so hour 123 stays
// 123. A date that does not exist keeps its numbers and gains " (invalid date)"; years 1 to 9999
// are accepted. The time is not judged, so 24:60:255 gets no mark. A year of 24 is taken as it
// stands, not as 2024, though both print the same.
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

INSTANTIATE_TEST_SUITE_P(Cases, AuditDateTimeToStrTest, ::testing::ValuesIn(kDateTimeCases),
                         [](const ::testing::TestParamInfo<DateTimeCase>& info) {
                             // Names the cases in the test output after their rows instead of by
                             // index.
                             return std::string(info.param.name);
                         });

// Each month's last day is valid and the day after it is not, in a common and a leap year.
struct MonthLengthCase {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t days;
};

// The month is cast because a stream writes a uint8_t as a character: month 10 would come out as a
// line break.
void PrintTo(const MonthLengthCase& c, std::ostream* os) {
    *os << c.year << "-" << static_cast<int>(c.month);
}

class MonthLengthTest : public ::testing::TestWithParam<MonthLengthCase> {};

TEST_P(MonthLengthTest, LastDayIsValidAndTheNextIsNot) {
    const MonthLengthCase& c = GetParam();
    // Day 1 shows that the year and month are accepted, so the refusal below can only be due to
    // the day.
    EXPECT_TRUE(IsValidAuditDate(c.year, c.month, 1));
    EXPECT_TRUE(IsValidAuditDate(c.year, c.month, c.days));
    // The sum is an int and is cast back to the parameter's type. It is at most 32, so nothing is
    // lost.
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

// A year divisible by 100 is a leap year only if 400 divides it too: 2000 is, 1900 and 2100 are
// not. Year 4 shows the rule reaching back to the earliest years, and 9996 is the last leap year
// within the accepted range.
INSTANTIATE_TEST_SUITE_P(LeapYears, MonthLengthTest,
                         ::testing::Values(MonthLengthCase{2024, 2, 29},
                                           MonthLengthCase{2000, 2, 29},
                                           MonthLengthCase{1900, 2, 28}, MonthLengthCase{4, 2, 29},
                                           MonthLengthCase{9996, 2, 29},
                                           MonthLengthCase{2100, 2, 28}));

// The text stays the same whatever the default locale is. Each locale here would show the date
// differently through its own short format, so a text built through the locale would fail.
class AuditDateTimeLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    // The default locale belongs to the whole process, so it is set back to C here; otherwise the
    // tests that follow would run under this one.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(AuditDateTimeLocaleTest, TextDoesNotFollowTheDefaultLocale) {
    // A check on the test itself: if this locale's short format happened to give the same text,
    // the comparisons below would prove nothing.
    ASSERT_NE(QLocale().toString(QDate(2024, 5, 7), QLocale::ShortFormat),
              QStringLiteral("07-05-24"));
    EXPECT_EQ(AuditDateTimeToStr(2024, 5, 7, 9, 5, 3).toStdString(), "07-05-24 09:05:03");
    // The same for the other path: April has 30 days, so the mark is added, and the three-digit
    // hour must come out in plain digits too.
    EXPECT_EQ(AuditDateTimeToStr(2024, 4, 31, 123, 5, 3).toStdString(),
              "31-04-24 123:05:03 (invalid date)");
}

// The Arabic and Persian locales also have digits of their own, so they would show up numbers
// formatted through the locale; the others differ in the order or the separators of the date.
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

class TagToStrTest : public ::testing::TestWithParam<TagCase> {};

// Tag 0 is the exception and gives an empty text. Any other is padded with zeros to eight digits
// after a lower-case "0x": 42 is 2A in hexadecimal and gives 0x0000002A.
TEST_P(TagToStrTest, GivesEightUpperCaseHexDigits) {
    EXPECT_EQ(TagToStr(GetParam().tag).toStdString(), GetParam().text);
}

// 0x10000000 is the smallest tag that needs no padding, and 0xFFFFFFFF the largest there is; held
// as a signed 32-bit number it would be -1.
INSTANTIATE_TEST_SUITE_P(Cases, TagToStrTest,
                         ::testing::Values(TagCase{0, ""}, TagCase{1, "0x00000001"},
                                           TagCase{42, "0x0000002A"},
                                           TagCase{0xABCDEFu, "0x00ABCDEF"},
                                           TagCase{0x10000000u, "0x10000000"},
                                           TagCase{0xFFFFFFFFu, "0xFFFFFFFF"}));

struct ChannelCase {
    std::uint8_t channel;
    const char* text;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << static_cast<int>(c.channel);
}

class ChannelToStrTest : public ::testing::TestWithParam<ChannelCase> {};

// The number must be written out as digits: a uint8_t taken for a character would turn channel 1
// into a control code. There is no padding, and channel 0 gives "0", unlike tag 0, which gives
// nothing.
TEST_P(ChannelToStrTest, GivesPlainDecimal) {
    EXPECT_EQ(ChannelToStr(GetParam().channel).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelToStrTest,
                         ::testing::Values(ChannelCase{0, "0"}, ChannelCase{1, "1"},
                                           ChannelCase{2, "2"}, ChannelCase{10, "10"},
                                           ChannelCase{255, "255"}));

} // namespace
