#pragma once

#include <chrono>
#include <csignal>

// SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break and the console's closing, in
// StopSignalsWindows.cpp) held back for the life of the object, so that a library call under
// way is never cut short: the program asks between calls whether one came and then ends in order.
// The library runs on the calling thread, so holding them back there is enough.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once SIGINT or SIGTERM has come.
    bool stopRequested();
    // Waits up to `pause`; true when a stop signal came meanwhile (the wait then ends at once).
    bool waitForStop(std::chrono::milliseconds pause);

private:
#ifndef _WIN32
    sigset_t stopSet_;
    sigset_t previous_;
#endif
    bool stopped_ = false;
};
