#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The rules of the Gregorian calendar that the reader's dates follow, without any library: the
// audit list judges a record's date by them and the emulated reader its clock settings.
namespace zelkor::calendar {

constexpr bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// 0 for a month outside 1 to 12.
constexpr int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (negative before), by eras
// of 400 years.
constexpr long long DaysFromEpoch(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

// Day of the week of a Gregorian date: 0 Sunday to 6 Saturday. 1970-01-01 was a Thursday.
constexpr int DayOfWeek(int year, int month, int day) {
    const long long weekday = (DaysFromEpoch(year, month, day) + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

static_assert(DayOfWeek(2024, 3, 15) == 5 && DayOfWeek(2000, 1, 1) == 6 &&
                  DayOfWeek(1, 1, 1) == 1 && DayOfWeek(1969, 12, 31) == 3,
              "a Friday, a Saturday, the first Monday and the Wednesday before the epoch");

static_assert(DaysInMonth(2024, 2) == 29 && DaysInMonth(1900, 2) == 28 &&
                  DaysInMonth(2000, 2) == 29 && DaysInMonth(2023, 4) == 30,
              "the leap-year rule of 4, 100 and 400");

} // namespace zelkor::calendar

// A date and time of day in local time, to the second: the front ends' clock, the emulated
// reader's clock and a record's point in time. The day of the week is never held beside the
// date, so the two cannot disagree: the calendar gives it, and it is counted the reader's way
// (1 Sunday) only where the packed time carries it.
struct LocalDateTime {
    int year = 1;   // in full: 2024, not 24
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    int second = 0; // 0 to 59; milliseconds have no place

    // 0 Sunday to 6 Saturday, as std::tm counts.
    constexpr int dayOfWeek() const { return zelkor::calendar::DayOfWeek(year, month, day); }
};

// The one validity rule of a date: a day of the Gregorian calendar, years 1 to 9999.
bool IsValidDate(int year, int month, int day);
// A valid date and a time within the day (hour 0 to 23, minute and second 0 to 59).
bool IsValidDateTime(const LocalDateTime& time);

// The fields of a broken-down local time, as localtime_r fills it.
LocalDateTime LocalDateTimeFromTm(const std::tm& time);
// `time` as the local clock shows it; nothing when the system cannot say (a time beyond its
// calendar), so that no caller sends a clock it made up.
std::optional<LocalDateTime> LocalDateTimeAt(std::time_t time);

// "2024-05-07 09:05:03", or with the ISO 8601 "T" between date and time: zelkor-ctl's JSON
// lines' and its store's time.
std::string ClockText(const LocalDateTime& time, char separator);

// The packed date and time that SetDateTime takes (ZelkorPackDate, ZelkorPackTime).
std::uint32_t PackDate(const LocalDateTime& time);
std::uint32_t PackTime(const LocalDateTime& time);
// The packed forms back (ZelkorUnpackDateTime); false, leaving `time` as it was, when they name
// no valid date and time or their day of the week is outside 1 to 7.
bool UnpackDateTime(std::uint32_t packedTime, std::uint32_t packedDate, LocalDateTime& time);

// Seconds counted from 1970-01-01 00:00:00 of the same clock (negative before), and back: a
// clock that runs on from the time last set.
std::int64_t SecondsFromDateTime(const LocalDateTime& time);
LocalDateTime DateTimeFromSeconds(std::int64_t seconds);
