#pragma once

#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorReader.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// A point in local time as the reader's clock takes it: the calendar's fields and the day of the
// week. Each front end reads its own clock and fills it (the window from Qt's clock, zelkor-ctl
// from the C library's).
struct LocalDateTime {
    int year = 1;      // in full: 2024, not 24
    int month = 1;     // 1 to 12
    int day = 1;       // 1 to 31
    int hour = 0;      // 0 to 23
    int minute = 0;    // 0 to 59
    int second = 0;    // 0 to 59; milliseconds have no place
    int dayOfWeek = 0; // 0 Sunday to 6 Saturday, as std::tm counts
};

// The fields of a broken-down local time, as localtime_r fills it.
LocalDateTime LocalDateTimeFromTm(const std::tm& time);
// `time` as the local clock shows it; nothing when the system cannot say (a time beyond its
// calendar), so that no caller sends a clock it made up.
std::optional<LocalDateTime> LocalDateTimeAt(std::time_t time);
// "2024-05-07 09:05:03", or with the ISO 8601 "T" between date and time: zelkor-ctl's JSON
// lines' and its store's time.
std::string ClockText(const LocalDateTime& time, char separator);

// The packed date and time that SetDateTime takes (ZelkorPackDate, ZelkorPackTime).
std::uint32_t PackDate(const LocalDateTime& localTime);
std::uint32_t PackTime(const LocalDateTime& localTime);
// The version's 8-bit text: up to the first zero byte, at most 64 characters.
std::string VersionToStr(const VersionBuffer* buffer);
// The version text as window text: each byte one character of the system's 8-bit code page
// (convert/CodePage.h).
std::u16string VersionToWindowText(const VersionBuffer* buffer);
// Serial number as hexadecimal groups, such as 108-17-00012A (ASCII).
std::string SerialToStr(const SerialRecord* record);
