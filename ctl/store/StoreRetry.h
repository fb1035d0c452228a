#pragma once

#include "ctl/store/TransactionStore.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The pauses between tries of a store that went away: doubling from `first` up to `longest`,
// and none once `giveUpAfter` has passed since the first failure.
class RetryBackoff {
public:
    using Duration = std::chrono::milliseconds;

    static constexpr Duration kFirst{100};
    static constexpr Duration kLongest{5000};
    static constexpr std::chrono::seconds kDefaultGiveUp{300};

    explicit RetryBackoff(std::chrono::seconds giveUpAfter = kDefaultGiveUp,
                          Duration first = kFirst, Duration longest = kLongest);

    // The pause before the next try, `elapsed` after the first failure; none when the time is
    // up. The last pause is cut short so that the last try falls at the limit.
    std::optional<Duration> next(Duration elapsed);
    std::chrono::seconds giveUpAfter() const { return giveUpAfter_; }

private:
    std::chrono::seconds giveUpAfter_;
    Duration pause_;
    Duration longest_;
};

// How keeping one row ended.
enum class KeepOutcome {
    Stored,  // committed, now or before: the row may be acknowledged
    Stopped, // a stop signal came while the store was away: the row is not stored
    GaveUp   // the store stayed away past the limit: the row is not stored
};

// Stores `row`, trying again with backoff while the store fails. The first failure writes one
// line to `log` (standard error); giving up writes the last reason. `waitForStop` pauses for
// the time it is given and returns true when a stop signal ended the pause.
KeepOutcome KeepRow(TransactionStore& store, const StoredTransaction& row, RetryBackoff backoff,
                    const std::function<bool(std::chrono::milliseconds)>& waitForStop,
                    const std::function<void(const std::string&)>& log);
