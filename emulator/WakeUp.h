#pragma once

#include "zelkor/net/UdpSocket.h"

#include <chrono>
#include <string>

// What the emulator asks of its system beyond the socket, one file for each system
// (WakeUpPosix.cpp, WakeUpWindows.cpp): its loop's wait, the requests from outside that end the
// wait, and putting the state file in place.
namespace zelkor {

// The loop waits for a datagram on its socket or for a wake-up, which stop() and a state
// report give from a signal handler or another thread.
class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    // False when the system would not give what the wake-up needs.
    bool ready() const;
    // Ends a wait under way, or the next one, at once. Safe in a signal handler.
    void wake() noexcept;
    enum class Waited { Datagram, Other, Failed };
    // Waits at most `wait` for a datagram on `socket` or a wake-up, and takes the wake-ups that
    // came. Other: a wake-up, a signal or the time is up.
    Waited wait(const UdpSocket& socket, std::chrono::milliseconds wait);

private:
#ifdef _WIN32
    // No pipe can be polled beside a socket there: a socket that sends itself a datagram.
    UdpSocket self_;
    Endpoint selfEndpoint_;
#else
    int wakeIn_ = -1;  // what wait() watches
    int wakeOut_ = -1; // what wake() writes to
#endif
};

// Calls `stop` on the requests to end the program (SIGINT and SIGTERM; on Windows Ctrl+C,
// Ctrl+Break and the console's closing) and `report` on a request for the state file
// (SIGUSR1; Windows has no such signal), until the program ends. False when the system would
// not watch for them.
bool OnRequestsFromOutside(void (*stop)(), void (*report)());

// True where a state report can be asked for from outside; elsewhere the emulator writes its
// state file after every datagram it served, as well as at its end.
extern const bool kReportOnRequest;

// Puts the file `from` in the place of `to` in one step, replacing it: a reader of `to` never
// sees half of one.
bool PutFileInPlace(const std::string& from, const std::string& to);

} // namespace zelkor
