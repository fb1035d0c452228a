#pragma once

#include <chrono>

#ifdef _WIN32
#include "platform/ConsoleStop.h"
#else
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#endif

// SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break and the console's closing, in
// StopSignalsWindows.cpp) held back for the life of the object, so that a library call under
// way is never cut short: the program asks between calls whether one came and then ends in order.
// The library runs on the calling thread, so holding them back there is enough. A thread of
// the object's own takes the first one, so that asking costs no system call.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the system would not watch for stop signals: none would be seen.
    bool ready() const;
    // True once a stop signal has come.
    bool stopRequested() const;
    // Waits up to `pause`; true when a stop signal came meanwhile (the wait then ends at once).
    bool waitForStop(std::chrono::milliseconds pause);

private:
#ifdef _WIN32
    zelkor::ConsoleStop console_;
#else
    void takeSignal();

    sigset_t stopSet_;
    sigset_t previous_;
    bool held_ = false;
    std::atomic<bool> stopped_{false};
    bool closing_ = false; // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable came_;
    std::thread taker_;
#endif
};
