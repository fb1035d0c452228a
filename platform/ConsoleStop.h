#pragma once

// Windows only: Ctrl+C, Ctrl+Break and the console's closing, the one console handler of
// zelkor-ctl and zelkor-emu (ConsoleStopWindows.cpp).
#ifdef _WIN32

#include <chrono>

namespace zelkor {

// While the object lives, a request to end the program sets its stop event and calls `onStop`,
// on the handler's own thread. Windows ends the process as soon as the handler returns from a
// closing console, so the handler then waits, a few seconds at most, for the object to go: that
// is, for the program's orderly end. One at a time in a process: the handler has no argument to
// find its object by, only the one the process has registered.
class ConsoleStop {
public:
    explicit ConsoleStop(void (*onStop)() = nullptr);
    ~ConsoleStop();
    ConsoleStop(const ConsoleStop&) = delete;
    ConsoleStop& operator=(const ConsoleStop&) = delete;

    // False when the system would not give an event or take the handler, or another object
    // already watches: then no request is seen.
    bool ready() const { return registered_; }
    // True once a request came.
    bool stopRequested() const;
    // Waits up to `pause`; true when a request came meanwhile (the wait then ends at once).
    bool waitForStop(std::chrono::milliseconds pause) const;

private:
    friend struct ConsoleHandler; // the handler, which alone calls these two
    void requested();
    void awaitEnd() const;

    // Event handles (HANDLE is void*), closed with the object.
    void* stop_ = nullptr;
    void* ended_ = nullptr;
    void (*onStop_)() = nullptr;
    bool registered_ = false;
};

} // namespace zelkor

#endif
