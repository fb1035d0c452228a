/*
 * Converts between calendar fields and seconds since 1970 with integer arithmetic alone, and
 * checks fields that arrive packed. Both directions count years from March, so that a leap day is
 * the last day of its year and shifts no later month.
 */
#include "CivilTime.h"

#include "Calendar.h"
#include <zelkor/ZelkorReader.h>

namespace zelkor {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the date, by eras of 400 years.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so a negative year is first lowered by 399: y = -1 gives
    // era -1 and yearOfEra 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // March counts as month 0 and February as 11. January 1 gives (153 * 10 + 2) / 5 + 0 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

} // namespace

bool IsValidCivilTime(const CivilTime& time) {
    return time.year >= 1 && time.year <= 9999 && time.month >= 1 && time.month <= 12 &&
           time.day >= 1 && time.day <= calendar::DaysInMonth(time.year, time.month) &&
           time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
           time.second >= 0 && time.second < 60;
}

std::int64_t SecondsFromCivil(const CivilTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 +
           time.minute * 60 + time.second;
}

CivilTime CivilFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // The remainder of a negative count is negative: -1 becomes day -1 with rest 86399, which is
    // 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // The corrections take out the leap days passed so far, so that dividing by 365 cannot run
    // into the next year early.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilTime time;
    time.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

bool CivilFromPacked(std::uint32_t packedTime, std::uint32_t packedDate, CivilTime& time) {
    const ZelkorDateTime packed = ZelkorUnpackDateTime(packedTime, packedDate);
    CivilTime candidate;
    candidate.year = static_cast<int>(packed.year);
    candidate.month = static_cast<int>(packed.month);
    candidate.day = static_cast<int>(packed.day);
    candidate.hour = static_cast<int>(packed.hour);
    candidate.minute = static_cast<int>(packed.minute);
    candidate.second = static_cast<int>(packed.second);
    // The weekday is checked for its range only, not against the date; time stays untouched on
    // failure.
    if (packed.weekday < 1 || packed.weekday > 7 || !IsValidCivilTime(candidate)) {
        return false;
    }
    time = candidate;
    return true;
}

} // namespace zelkor
