#include "ctl/StopSignals.h"

#include <pthread.h>

StopSignals::StopSignals() {
    sigemptyset(&stopSet_);
    sigaddset(&stopSet_, SIGINT);
    sigaddset(&stopSet_, SIGTERM);
    held_ = pthread_sigmask(SIG_BLOCK, &stopSet_, &previous_) == 0;
    // Started with the signals held back, as every thread it starts: none is ended by one.
    taker_ = std::thread([this] { takeSignal(); });
}

StopSignals::~StopSignals() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    // Ends the taker's wait when no stop signal came; sent to it alone, it is taken there (or
    // dropped with the thread, when a stop signal ended it first).
    pthread_kill(taker_.native_handle(), SIGTERM);
    taker_.join();
    // A stop signal already taken is not raised again; one still pending ends the program as
    // it would have.
    if (held_) {
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
}

bool StopSignals::ready() const {
    return held_;
}

void StopSignals::takeSignal() {
    int number = 0;
    while (sigwait(&stopSet_, &number) != 0) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!closing_) {
        stopped_.store(true, std::memory_order_release);
        came_.notify_all();
    }
}

bool StopSignals::stopRequested() const {
    return stopped_.load(std::memory_order_acquire);
}

bool StopSignals::waitForStop(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(mutex_);
    return came_.wait_for(lock, pause, [this] { return stopRequested(); });
}
