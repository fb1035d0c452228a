#pragma once

#include <csignal>

namespace zelkor::test {

// A signal handler installed for the life of the object; the one before is put back after, also
// when a test ends early on a failed assertion.
class ScopedSignalHandler {
public:
    ScopedSignalHandler(int signal, void (*handler)(int));
    ~ScopedSignalHandler();
    ScopedSignalHandler(const ScopedSignalHandler&) = delete;
    ScopedSignalHandler& operator=(const ScopedSignalHandler&) = delete;

    bool installed() const { return installed_; }

private:
    int signal_;
    struct sigaction previous_ {};
    bool installed_ = false;
};

} // namespace zelkor::test
