#include "ctl/StopSignals.h"

#include <cerrno>
#include <ctime>

StopSignals::StopSignals() {
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSet_, &previous_);
}

StopSignals::~StopSignals() {
    // A stop signal already taken is not raised again; one still pending ends the program as
    // it would have.
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool StopSignals::stopRequested() {
    if (!stopped_) {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        if (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1) {
            const timespec now{0, 0};
            // Takes the signal, so that it does not end the program once unblocked.
            while (sigtimedwait(&stopSet_, nullptr, &now) < 0 && errno == EINTR) {
            }
            stopped_ = true;
        }
    }
    return stopped_;
}

bool StopSignals::waitForStop(std::chrono::milliseconds pause) {
    if (stopRequested()) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + pause;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return false;
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>(nanoseconds.count())};
        if (sigtimedwait(&stopSet_, nullptr, &wait) >= 0) {
            stopped_ = true;
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}
