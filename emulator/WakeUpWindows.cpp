// The emulator's wake-up on Windows: no pipe can be polled beside a socket there, so the
// wake-up is a datagram that a loopback socket sends itself, and the wait is WSAPoll's.
#include "WakeUp.h"

// winsock2.h before windows.h, which would bring the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include "platform/ConsoleStop.h"

#include <cstdint>

namespace zelkor {

const bool kReportOnRequest = false;

WakeUp::WakeUp() {
    // Bound to a free port of 127.0.0.1 and connected to itself.
    if (self_.open({INADDR_LOOPBACK, 0}) != 0) {
        return;
    }
    selfEndpoint_ = self_.localEndpoint();
    if (selfEndpoint_.port == 0 || self_.connect(selfEndpoint_) != 0) {
        self_.close();
    }
}

WakeUp::~WakeUp() = default;

bool WakeUp::ready() const {
    return self_.isOpen();
}

void WakeUp::wake() noexcept {
    const std::uint8_t byte = 1;
    self_.sendTo(selfEndpoint_, &byte, 1);
}

WakeUp::Waited WakeUp::wait(const UdpSocket& socket, std::chrono::milliseconds wait) {
    WSAPOLLFD entries[2] = {{socket.handle(), POLLRDNORM, 0}, {self_.handle(), POLLRDNORM, 0}};
    const int ready = ::WSAPoll(entries, 2, static_cast<INT>(wait.count()));
    if (ready < 0) {
        return Waited::Failed;
    }
    if (entries[1].revents != 0) {
        Datagram drained;
        while (self_.receiveNow(drained)) {
        }
    }
    return (entries[0].revents & POLLRDNORM) != 0 ? Waited::Datagram : Waited::Other;
}

bool OnRequestsFromOutside(void (*stop)(), void (*)()) {
    // Until the process's end, after main's own objects: a closing console waits for it.
    static ConsoleStop watch(stop);
    return watch.ready();
}

bool PutFileInPlace(const std::string& from, const std::string& to) {
    // rename() refuses an existing target on Windows.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace zelkor
