// UdpSocket over Winsock, for the Windows build: what differs from POSIX (UdpSocketPosix.cpp).
#include "zelkor/net/UdpSocket.h"

#include "zelkor/net/SocketSystem.h"

namespace zelkor {
namespace {

// Big enough that any datagram longer than a frame shows as too long rather than fitting.
constexpr std::size_t kReceiveBufferSize = 2048;

// The one place that starts Winsock, for every socket of the process (the library's, the
// emulator's and its wake-up's): once, on the first open, thread-safe as a function's static is.
// Never undone: the process's end releases it, and a library must not call WSACleanup while
// Windows unloads it.
bool WinsockStarted() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Windows reports an earlier datagram that found no one listening (a reader switched off) as a
// reset of the "connection" at the next receive; wine passes the host's refusal on as such.
bool IsUnreachableReport(int error) {
    return error == WSAECONNRESET || error == WSAECONNREFUSED || error == WSAENETRESET;
}

} // namespace

int UdpSocket::open(const Endpoint& local) {
    close();
    if (!WinsockStarted()) {
        return WSASYSNOTREADY;
    }
    // Not inherited by child processes, as SOCK_CLOEXEC does elsewhere.
    const SOCKET handle =
        WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) {
        return WSAGetLastError();
    }
    const sockaddr_in address = ToSockaddr(local);
    // Receives never wait in the call: waits are WSAPoll's, as MSG_DONTWAIT does elsewhere.
    u_long nonBlocking = 1;
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::ioctlsocket(handle, FIONBIO, &nonBlocking) != 0) {
        const int error = WSAGetLastError();
        ::closesocket(handle);
        return error;
    }
    native_.handle = handle;
    return 0;
}

bool UdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size) {
    if (!isOpen()) {
        return false;
    }
    const sockaddr_in address = ToSockaddr(to);
    const int sent =
        ::sendto(native_.handle, reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent == static_cast<int>(size);
}

bool UdpSocket::send(const std::vector<std::uint8_t>& bytes) {
    if (!isOpen()) {
        return false;
    }
    // A report of an earlier datagram that found no one fails the call that meets it; the
    // call is made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int sent = ::send(native_.handle, reinterpret_cast<const char*>(bytes.data()),
                                static_cast<int>(bytes.size()), 0);
        if (sent == static_cast<int>(bytes.size())) {
            return true;
        }
        if (sent >= 0 || !IsUnreachableReport(WSAGetLastError())) {
            return false;
        }
    }
    return false;
}

int UdpSocket::armWaits(std::chrono::nanoseconds) {
    // Nothing to set: a receive here never waits in the call (the socket is non-blocking), so
    // every wait is WSAPoll's, two calls a datagram rather than one.
    return isOpen() ? 0 : kNotOpen;
}

bool UdpSocket::receive(std::chrono::steady_clock::time_point deadline, Datagram& datagram) {
    using Clock = std::chrono::steady_clock;
    if (!isOpen()) {
        return false;
    }
    // A report of an unreachable port, or a datagram gone before it was taken, ends a wait with
    // nothing to take: the wait goes on with the time that is left. WSAPoll counts whole
    // milliseconds, so the wait is rounded up: it never ends before the deadline and spins.
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return false;
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        WSAPOLLFD entry{native_.handle, POLLRDNORM, 0};
        const int ready = ::WSAPoll(&entry, 1, static_cast<INT>(ms));
        if (ready < 0) {
            return false;
        }
        if (ready > 0 && receiveNow(datagram)) {
            return true;
        }
    }
}

bool UdpSocket::receiveNow(Datagram& datagram) {
    if (!isOpen()) {
        return false;
    }
    datagram.bytes.resize(kReceiveBufferSize);
    sockaddr_in address{};
    int received = -1;
    do {
        int length = sizeof address;
        received = ::recvfrom(native_.handle, reinterpret_cast<char*>(datagram.bytes.data()),
                              static_cast<int>(datagram.bytes.size()), 0,
                              reinterpret_cast<sockaddr*>(&address), &length);
    } while (received < 0 && IsUnreachableReport(WSAGetLastError()));
    if (received < 0) {
        // A datagram longer than the buffer comes cut, as elsewhere: too long to be a frame.
        if (WSAGetLastError() == WSAEMSGSIZE) {
            datagram.from = ToEndpoint(address);
            return true;
        }
        datagram.bytes.clear();
        return false;
    }
    datagram.bytes.resize(static_cast<std::size_t>(received));
    datagram.from = ToEndpoint(address);
    return true;
}

} // namespace zelkor
