/*
 * Brings requests from signal handlers to the emulator's waiting loop through a pipe. wake()
 * writes a byte to one end and wait() polls the other beside the socket, so a byte written before
 * the poll starts still ends it at once. OnRequestsFromOutside() stores the callbacks before it
 * installs the handlers that call them.
 */
#include "WakeUp.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zelkor {
namespace {

void (*g_stop)() = nullptr;
void (*g_report)() = nullptr;

extern "C" void OnStopSignal(int) {
    if (g_stop != nullptr) {
        g_stop();
    }
}

extern "C" void OnReportSignal(int) {
    if (g_report != nullptr) {
        g_report();
    }
}

bool Catch(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return sigaction(signal, &action, nullptr) == 0;
}

} // namespace

const bool kReportOnRequest = true;

WakeUp::WakeUp() {
    int pipe[2];
    // Non-blocking on both ends: the drain loop in wait() must stop at an empty pipe, and wake()
    // must not hang a signal handler on a full one.
    if (::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeIn_ = pipe[0];
        wakeOut_ = pipe[1];
    }
}

WakeUp::~WakeUp() {
    for (int fd : {wakeIn_, wakeOut_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool WakeUp::ready() const {
    return wakeIn_ >= 0;
}

void WakeUp::wake() noexcept {
    if (wakeOut_ >= 0) {
        const char byte = 1;
        // The result can be ignored when the pipe is full, since the bytes in it already wake the
        // poll.
        [[maybe_unused]] const ssize_t written = ::write(wakeOut_, &byte, 1);
    }
}

WakeUp::Waited WakeUp::wait(const UdpSocket& socket, std::chrono::milliseconds wait) {
    pollfd entries[2] = {{socket.handle(), POLLIN, 0}, {wakeIn_, POLLIN, 0}};
    const int ready = ::poll(entries, 2, static_cast<int>(wait.count()));
    if (ready < 0) {
        return errno == EINTR ? Waited::Other : Waited::Failed;
    }
    if (entries[1].revents & POLLIN) {
        char drain[64];
        while (::read(wakeIn_, drain, sizeof drain) > 0) {
        }
    }
    // If both came, the answer is Datagram, and the wake-up, already drained, goes unreported.
    return (entries[0].revents & POLLIN) != 0 ? Waited::Datagram : Waited::Other;
}

bool OnRequestsFromOutside(void (*stop)(), void (*report)()) {
    g_stop = stop;
    g_report = report;
    return Catch(SIGINT, OnStopSignal) && Catch(SIGTERM, OnStopSignal) &&
           Catch(SIGUSR1, OnReportSignal);
}

bool PutFileInPlace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace zelkor
