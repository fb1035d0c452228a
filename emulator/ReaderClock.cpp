#include "ReaderClock.h"

#include "platform/LocalClock.h"

#include <ctime>

namespace zelkor {

ReaderClock::ReaderClock(const CivilTime& start, Clock::time_point at)
    : setSeconds_(SecondsFromCivil(start)), setAt_(at) {}

void ReaderClock::set(const CivilTime& time, Clock::time_point at) {
    setSeconds_ = SecondsFromCivil(time);
    setAt_ = at;
}

CivilTime ReaderClock::now(Clock::time_point at) const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(at - setAt_);
    return CivilFromSeconds(setSeconds_ + elapsed.count());
}

CivilTime HostLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    platform::LocalTime(now, local);
    CivilTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec < 60 ? local.tm_sec : 59;
    return time;
}

} // namespace zelkor
