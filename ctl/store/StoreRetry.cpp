/*
 * Tries to store one row until the store takes it, a stop is signalled or the time runs out.
 * KeepRow makes the tries and reads the clock; RetryBackoff only turns the elapsed time into the
 * next pause.
 */
#include "ctl/store/StoreRetry.h"

#include <algorithm>

RetryBackoff::RetryBackoff(std::chrono::seconds giveUpAfter, Duration first, Duration longest)
    : giveUpAfter_(giveUpAfter), pause_(first), longest_(longest) {}

std::optional<RetryBackoff::Duration> RetryBackoff::next(Duration elapsed) {
    const Duration left = std::chrono::duration_cast<Duration>(giveUpAfter_) - elapsed;
    if (left <= Duration::zero()) {
        return std::nullopt;
    }
    // With the defaults the pauses run 100, 200, 400, 800, 1600, 3200 and then 5000 ms; at 299 s
    // of 300 only 1000 ms is returned.
    const Duration pause = std::min(pause_, left);
    pause_ = std::min(pause_ * 2, longest_);
    return pause;
}

// The backoff is a copy, so doubling it here leaves the caller's own at its first pause.
KeepOutcome KeepRow(TransactionStore& store, const StoredTransaction& row, RetryBackoff backoff,
                    const std::function<bool(std::chrono::milliseconds)>& waitForStop,
                    const std::function<void(const std::string&)>& log) {
    std::string error;
    // SeenAgain counts as success too: the row is already there.
    if (store.store(row, error) != TransactionStore::Result::Failed) {
        return KeepOutcome::Stored;
    }
    const auto since = std::chrono::steady_clock::now();
    log("store: " + error + "; trying again for up to " +
        std::to_string(backoff.giveUpAfter().count()) + " s, nothing is acknowledged meanwhile");
    for (;;) {
        // Time spent inside the tries counts towards the limit, not just the pauses.
        const auto elapsed = std::chrono::duration_cast<RetryBackoff::Duration>(
            std::chrono::steady_clock::now() - since);
        const std::optional<RetryBackoff::Duration> pause = backoff.next(elapsed);
        if (!pause) {
            log("store: " + error + "; gave up after " +
                std::to_string(backoff.giveUpAfter().count()) + " s");
            return KeepOutcome::GaveUp;
        }
        if (waitForStop(*pause)) {
            return KeepOutcome::Stopped;
        }
        if (store.store(row, error) != TransactionStore::Result::Failed) {
            return KeepOutcome::Stored;
        }
    }
}
