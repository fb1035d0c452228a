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

static_assert(DaysInMonth(2024, 2) == 29 && DaysInMonth(1900, 2) == 28 &&
                  DaysInMonth(2000, 2) == 29 && DaysInMonth(2023, 4) == 30,
              "the leap-year rule of 4, 100 and 400");

} // namespace zelkor::calendar
