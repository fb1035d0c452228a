/*
 * Keeps the time as a pair, the seconds last set and the steady-clock moment of setting, and reads
 * it by adding what has elapsed. A change of the host's wall clock therefore does not move it.
 */
#include "ReaderClock.h"

#include <algorithm>
#include <ctime>

namespace zelkor {

ReaderClock::ReaderClock(const LocalDateTime& start, Clock::time_point at)
    : setSeconds_(SecondsFromDateTime(start)), setAt_(at) {}

void ReaderClock::set(const LocalDateTime& time, Clock::time_point at) {
    setSeconds_ = SecondsFromDateTime(time);
    setAt_ = at;
}

LocalDateTime ReaderClock::now(Clock::time_point at) const {
    // Cut to whole seconds: 1.9 seconds after being set to 12:00:00 the clock reads 12:00:01.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(at - setAt_);
    return DateTimeFromSeconds(setSeconds_ + elapsed.count());
}

LocalDateTime HostLocalTime() {
    LocalDateTime time = LocalDateTimeAt(std::time(nullptr)).value_or(LocalDateTime{});
    // The reader's clock holds no leap second.
    time.second = std::min(time.second, 59);
    return time;
}

} // namespace zelkor
