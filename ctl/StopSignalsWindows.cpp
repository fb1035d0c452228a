// StopSignals on Windows: Ctrl+C, Ctrl+Break and the console's closing come to the console
// handler on a thread of its own, which only sets an event; the program asks between calls
// whether it is set, so a library call under way is never cut short. A closing console waits
// for the object to go, that is, for the listing to end in order.
#include "ctl/StopSignals.h"

StopSignals::StopSignals() = default;

StopSignals::~StopSignals() = default;

bool StopSignals::ready() const {
    return console_.ready();
}

bool StopSignals::stopRequested() const {
    return console_.stopRequested();
}

bool StopSignals::waitForStop(std::chrono::milliseconds pause) {
    return console_.waitForStop(pause);
}
