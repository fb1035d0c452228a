/*
 * Swaps in a signal's handler through sigaction, saving the previous action, and restores it on
 * destruction only if the swap succeeded.
 */
#include "ScopedSignalHandler.h"

namespace zelkor::test {

ScopedSignalHandler::ScopedSignalHandler(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    installed_ = sigaction(signal_, &action, &previous_) == 0;
}

ScopedSignalHandler::~ScopedSignalHandler() {
    if (installed_) {
        sigaction(signal_, &previous_, nullptr);
    }
}

} // namespace zelkor::test
