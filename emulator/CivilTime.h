#pragma once

#include <cstdint>

namespace zelkor {

// A date and time of day of the proleptic Gregorian calendar, to the second.
struct CivilTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Whether the fields form a real date and time of day, years 1 to 9999.
bool IsValidCivilTime(const CivilTime& time);

// Seconds counted from 1970-01-01 00:00:00 (negative before), and back.
std::int64_t SecondsFromCivil(const CivilTime& time);
CivilTime CivilFromSeconds(std::int64_t seconds);

// The packed forms that SetDateTime carries; false when they name no real date and time or
// their day of the week is outside 1 to 7.
bool CivilFromPacked(std::uint32_t packedTime, std::uint32_t packedDate, CivilTime& time);

} // namespace zelkor
