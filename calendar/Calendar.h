#pragma once

// The rules of the Gregorian calendar that the reader's dates follow, without any library:
// the audit list judges the reader's dates by them and the emulated reader its clock settings.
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

// Day of the week of a Gregorian date: 0 Sunday to 6 Saturday.
constexpr int DayOfWeek(int year, int month, int day) {
    constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        year -= 1;
    }
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7;
}

static_assert(DayOfWeek(2024, 3, 15) == 5 && DayOfWeek(2000, 1, 1) == 6 && DayOfWeek(1, 1, 1) == 1,
              "a Friday, a Saturday and the first Monday");

static_assert(DaysInMonth(2024, 2) == 29 && DaysInMonth(1900, 2) == 28 &&
                  DaysInMonth(2000, 2) == 29 && DaysInMonth(2023, 4) == 30,
              "the leap-year rule of 4, 100 and 400");

} // namespace zelkor::calendar
