/*
 * Holds the date and time arithmetic behind LocalDateTime: validity checks, conversion from the
 * system clock, text, the reader's packed form and a count of seconds. LocalDateTime is the common
 * form that the conversions start from or end in. The packing and counting functions do not check
 * their input, so a caller with doubtful fields has to ask IsValidDateTime first; UnpackDateTime
 * does so itself.
 */
#include "convert/DateTime.h"

#include "platform/LocalClock.h"
#include <zelkor/ZelkorReader.h>

#include <cstdio>

namespace {
constexpr std::int64_t kSecondsPerDay = 86400;
} // namespace

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return false;
    }
    return day >= 1 && day <= zelkor::calendar::DaysInMonth(year, month);
}

bool IsValidDateTime(const LocalDateTime& time) {
    return IsValidDate(time.year, time.month, time.day) && time.hour >= 0 && time.hour < 24 &&
           time.minute >= 0 && time.minute < 60 && time.second >= 0 && time.second < 60;
}

LocalDateTime LocalDateTimeFromTm(const std::tm& time) {
    LocalDateTime local;
    // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and March.
    local.year = time.tm_year + 1900;
    local.month = time.tm_mon + 1;
    local.day = time.tm_mday;
    local.hour = time.tm_hour;
    local.minute = time.tm_min;
    local.second = time.tm_sec;
    return local;
}

std::optional<LocalDateTime> LocalDateTimeAt(std::time_t time) {
    std::tm local{};
    if (!zelkor::platform::LocalTime(time, local)) {
        return std::nullopt;
    }
    return LocalDateTimeFromTm(local);
}

std::string ClockText(const LocalDateTime& time, char separator) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", time.year, time.month,
                  time.day, separator, time.hour, time.minute, time.second);
    return text;
}

namespace {
// The reader counts the weekday Sunday 1 .. Saturday 7.
ZelkorDateTime ReaderDateTime(const LocalDateTime& local) {
    ZelkorDateTime time;
    time.year = static_cast<std::uint32_t>(local.year);
    time.month = static_cast<std::uint32_t>(local.month);
    time.day = static_cast<std::uint32_t>(local.day);
    time.hour = static_cast<std::uint32_t>(local.hour);
    time.minute = static_cast<std::uint32_t>(local.minute);
    time.second = static_cast<std::uint32_t>(local.second);
    // dayOfWeek counts Sunday as 0, hence the added 1: Friday 15 March 2024 is 5 there and 6 here.
    time.weekday = static_cast<std::uint32_t>(local.dayOfWeek() + 1);
    return time;
}
} // namespace

std::uint32_t PackDate(const LocalDateTime& time) {
    const ZelkorDateTime packed = ReaderDateTime(time);
    return ZelkorPackDate(&packed);
}

std::uint32_t PackTime(const LocalDateTime& time) {
    // The date fields matter here too, because the weekday carried by the packed time is derived
    // from them.
    const ZelkorDateTime packed = ReaderDateTime(time);
    return ZelkorPackTime(&packed);
}

bool UnpackDateTime(std::uint32_t packedTime, std::uint32_t packedDate, LocalDateTime& time) {
    const ZelkorDateTime packed = ZelkorUnpackDateTime(packedTime, packedDate);
    LocalDateTime candidate;
    candidate.year = static_cast<int>(packed.year);
    candidate.month = static_cast<int>(packed.month);
    candidate.day = static_cast<int>(packed.day);
    candidate.hour = static_cast<int>(packed.hour);
    candidate.minute = static_cast<int>(packed.minute);
    candidate.second = static_cast<int>(packed.second);
    // The weekday is tested for its range but not compared with the date, and it is then dropped,
    // as LocalDateTime derives its own.
    if (packed.weekday < 1 || packed.weekday > 7 || !IsValidDateTime(candidate)) {
        return false;
    }
    time = candidate;
    return true;
}

std::int64_t SecondsFromDateTime(const LocalDateTime& time) {
    // DaysFromEpoch returns a 64-bit number, so the product does not overflow 32 bits for late
    // years.
    return zelkor::calendar::DaysFromEpoch(time.year, time.month, time.day) * kSecondsPerDay +
           time.hour * 3600 + time.minute * 60 + time.second;
}

LocalDateTime DateTimeFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, so a time before 1970 needs the step back: -1 second gives day
    // 0 and rest -1, corrected to day -1 and 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    // Moves day 0 to 1 March of year 0. Years then begin in March, and the leap day falls at the
    // end of a year, where it shifts no month.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the result stays within 0 to 399. For
    // 1970-01-01 dayOfEra is 135080 and the year 369.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are counted from March as 0, and five of them from March on take 153 days. Day 306 of
    // the year gives 10, which is January.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    LocalDateTime time;
    time.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get 1 added: 369 + 4 *
    // 400 + 1 is 1970.
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}
