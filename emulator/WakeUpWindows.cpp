// The emulator's wake-up on Windows: no pipe can be polled beside a socket there, so the
// wake-up is a datagram that a loopback socket sends itself, and the wait is WSAPoll's.
#include "WakeUp.h"

// winsock2.h before windows.h, which would bring the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include <cstdlib>

namespace zelkor {
namespace {

void (*g_stop)() = nullptr;
// Set once the program's end is under way; a closing console waits for it, since Windows ends
// the process as soon as the handler returns.
HANDLE g_ended = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (g_stop != nullptr) {
            g_stop();
        }
        return TRUE;
    case CTRL_CLOSE_EVENT:
        if (g_stop != nullptr) {
            g_stop();
        }
        if (g_ended != nullptr) {
            WaitForSingleObject(g_ended, 4000);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void SignalEnded() {
    SetEvent(g_ended);
}

SOCKET Handle(int fd) {
    return static_cast<SOCKET>(static_cast<unsigned>(fd));
}

} // namespace

const bool kReportOnRequest = false;

WakeUp::WakeUp() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    SOCKET handle =
        WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    u_long nonBlocking = 1;
    // Bound to a free port of 127.0.0.1 and connected to itself.
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::ioctlsocket(handle, FIONBIO, &nonBlocking) != 0) {
        ::closesocket(handle);
        return;
    }
    wakeIn_ = wakeOut_ = static_cast<int>(handle);
}

WakeUp::~WakeUp() {
    if (wakeIn_ >= 0) {
        ::closesocket(Handle(wakeIn_));
    }
}

bool WakeUp::ready() const {
    return wakeIn_ >= 0;
}

void WakeUp::wake() noexcept {
    if (wakeOut_ >= 0) {
        const char byte = 1;
        ::send(Handle(wakeOut_), &byte, 1, 0);
    }
}

WakeUp::Waited WakeUp::wait(const UdpSocket& socket, std::chrono::milliseconds wait) {
    WSAPOLLFD entries[2] = {{socket.handle(), POLLRDNORM, 0}, {Handle(wakeIn_), POLLRDNORM, 0}};
    const int ready = ::WSAPoll(entries, 2, static_cast<INT>(wait.count()));
    if (ready < 0) {
        return Waited::Failed;
    }
    if (entries[1].revents != 0) {
        char drain[64];
        while (::recv(Handle(wakeIn_), drain, sizeof drain, 0) > 0) {
        }
    }
    return (entries[0].revents & POLLRDNORM) != 0 ? Waited::Datagram : Waited::Other;
}

void OnRequestsFromOutside(void (*stop)(), void (*)()) {
    g_stop = stop;
    g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atexit(SignalEnded);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool PutFileInPlace(const std::string& from, const std::string& to) {
    // rename() refuses an existing target on Windows.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace zelkor
