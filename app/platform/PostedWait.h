#pragma once

#include <chrono>
#include <memory>

// Sleeps the user-interface thread until an event is posted to it or a deadline passes, without
// running anything: no event is delivered, no timer fires and no window-system event is handled
// while it waits; the caller delivers what was posted. It waits on the thread's own event loop
// wake-up, which every post from another thread signals (the accessibility bus's calls among
// them), so an idle wait costs one wake-up at its deadline.
class PostedWait {
public:
    using Clock = std::chrono::steady_clock;

    // For the calling thread's event loop; none when the loop is not one it can wait on (then
    // the caller falls back to sleeping in short slices).
    static std::unique_ptr<PostedWait> ForThisThread();
    virtual ~PostedWait() = default;

    // Returns once something was posted since the last call, or at `deadline`.
    virtual void waitUntil(Clock::time_point deadline) = 0;
};
