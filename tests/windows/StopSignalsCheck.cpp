// zelkor-ctl's stop signals on Windows, under wine: the console's Ctrl+C reaches the listing,
// one watch at a time, and a watch leaves no handle behind.
// Prints each case; the exit status is the number of cases that failed.
#include "ctl/StopSignals.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>

namespace {

bool CtrlCReachesTheListing() {
    StopSignals stop;
    if (!stop.ready() || stop.stopRequested()) {
        return false;
    }
    // To every process of this console: this one alone.
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::printf("  GenerateConsoleCtrlEvent failed: %lu\n", GetLastError());
        return false;
    }
    return stop.waitForStop(std::chrono::seconds(10)) && stop.stopRequested();
}

bool NoRequestNoStop() {
    StopSignals stop;
    return stop.ready() && !stop.waitForStop(std::chrono::milliseconds(1)) && !stop.stopRequested();
}

bool OneWatchAtATime() {
    auto first = std::make_unique<StopSignals>();
    const bool secondRefused = !StopSignals().ready();
    first.reset();
    return secondRefused && StopSignals().ready();
}

// Eight new events' handles, closed again: the slots that the next handles made will take.
std::set<HANDLE> FreeSlots() {
    std::set<HANDLE> slots;
    for (int i = 0; i < 8; ++i) {
        slots.insert(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    for (HANDLE event : slots) {
        CloseHandle(event);
    }
    return slots;
}

// Windows gives a closed handle's slot to a handle made later. A watch comes and goes between
// two looks at the free slots: a handle it kept would hold one of them.
bool NoHandleLeftBehind() {
    // The first watch may make what the process keeps for good (the handler's own set-up).
    StopSignals().ready();
    const std::set<HANDLE> before = FreeSlots();
    bool ready = false;
    {
        StopSignals stop;
        ready = stop.ready();
    }
    const std::set<HANDLE> after = FreeSlots();
    if (after != before) {
        std::printf("  slots taken by the watch and not given back:");
        for (HANDLE slot : before) {
            if (after.count(slot) == 0) {
                std::printf(" %p", slot);
            }
        }
        std::printf("\n");
    }
    return ready && before.count(nullptr) == 0 && after == before;
}

} // namespace

int main() {
    // A console of the program's own, so that Ctrl+C has one to come from: the one wine gives a
    // program started from a shell passes on no console events.
    FreeConsole();
    if (!AllocConsole()) {
        std::printf("FAILED: no console of its own: %lu\n", GetLastError());
        return 1;
    }
    struct Case {
        const char* what;
        bool (*holds)();
    };
    const Case cases[] = {
        {"no request, no stop", NoRequestNoStop},
        {"Ctrl+C reaches the listing", CtrlCReachesTheListing},
        {"one watch at a time", OneWatchAtATime},
        {"a watch leaves no handle behind", NoHandleLeftBehind},
    };
    int failed = 0;
    for (const Case& c : cases) {
        const bool holds = c.holds();
        std::printf("%s: %s\n", holds ? "ok" : "FAILED", c.what);
        failed += holds ? 0 : 1;
    }
    return failed;
}
