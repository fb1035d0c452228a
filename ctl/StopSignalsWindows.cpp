// StopSignals on Windows: Ctrl+C, Ctrl+Break and the console's closing come to a handler on a
// thread of their own, which only sets an event; the program asks between calls whether it is
// set, so a library call under way is never cut short.
#include "ctl/StopSignals.h"

#include <windows.h>

namespace {

HANDLE g_stop = nullptr;  // set by the handler
HANDLE g_ended = nullptr; // set when the object goes, that is, once the listing ended in order

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        SetEvent(g_stop);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // Windows ends the process when this returns: the listing gets a few seconds to print
        // what it received.
        SetEvent(g_stop);
        WaitForSingleObject(g_ended, 4000);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopSignals::StopSignals() {
    g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    SetEvent(g_ended);
}

bool StopSignals::stopRequested() const {
    return WaitForSingleObject(g_stop, 0) == WAIT_OBJECT_0;
}

bool StopSignals::waitForStop(std::chrono::milliseconds pause) {
    // The event stays set once a stop came.
    const DWORD wait = pause.count() > 0 ? static_cast<DWORD>(pause.count()) : 0;
    return WaitForSingleObject(g_stop, wait) == WAIT_OBJECT_0;
}
