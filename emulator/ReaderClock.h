#pragma once

#include "convert/DateTime.h"

#include <chrono>

namespace zelkor {

// The reader's real-time clock: it runs on from the time last set, on the host's monotonic clock.
class ReaderClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReaderClock(const LocalDateTime& start, Clock::time_point at = Clock::now());

    void set(const LocalDateTime& time, Clock::time_point at = Clock::now());
    LocalDateTime now(Clock::time_point at = Clock::now()) const;

private:
    std::int64_t setSeconds_;
    Clock::time_point setAt_;
};

// The host's local time, as the reader's clock stands when it is switched on.
LocalDateTime HostLocalTime();

} // namespace zelkor
