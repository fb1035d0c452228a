#pragma once

#include <chrono>
#include <memory>

// Sleeps the user-interface thread until an event is posted to it or a deadline passes, without
// running anything of the program's: no timer fires and no user input is handled while it waits;
// the caller delivers what was posted. It waits on the thread's own event loop wake-up, which
// every post from another thread signals (the accessibility bus's calls among them), so an idle
// wait costs one wake-up at its deadline.
// On Linux nothing else runs in it. On Windows, where a screen reader's calls are messages sent to
// the thread, it serves those as they come, and it hands Qt's wake-up to Qt's own window, which
// may deliver the posted events itself before it returns.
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
