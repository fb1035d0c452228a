// UdpSocket over Winsock, for the Windows build; UdpSocket.cpp is the same class over POSIX.
// A socket is kept in the int that holds a descriptor elsewhere: Windows gives socket handles
// whose values fit in 32 bits, so the round trip through int loses nothing.
#include "UdpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

namespace zelkor {
namespace {

constexpr std::size_t kReceiveBufferSize = 2048;

// Once a process, never undone: the process's end releases it, and a library must not call
// WSACleanup while Windows unloads it.
bool WinsockStarted() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET Handle(int fd) {
    return static_cast<SOCKET>(static_cast<unsigned>(fd));
}

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

// Windows reports an earlier datagram that found no one listening (a reader switched off) as a
// reset of the "connection" at the next receive; wine passes the host's refusal on as such.
bool IsUnreachableReport(int error) {
    return error == WSAECONNRESET || error == WSAECONNREFUSED || error == WSAENETRESET;
}

} // namespace

UdpSocket::~UdpSocket() {
    close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_), armed_(other.armed_) {
    other.fd_ = -1;
    other.armed_ = {};
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        armed_ = other.armed_;
        other.fd_ = -1;
        other.armed_ = {};
    }
    return *this;
}

int UdpSocket::open(const Endpoint& local) {
    close();
    if (!WinsockStarted()) {
        return WSASYSNOTREADY;
    }
    // Not inherited by child processes, as SOCK_CLOEXEC does elsewhere.
    SOCKET handle =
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
    fd_ = static_cast<int>(handle);
    return 0;
}

int UdpSocket::connect(const Endpoint& remote) {
    if (fd_ < 0) {
        return WSAENOTSOCK;
    }
    const sockaddr_in address = ToSockaddr(remote);
    if (::connect(Handle(fd_), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return WSAGetLastError();
    }
    return 0;
}

void UdpSocket::close() {
    if (fd_ >= 0) {
        ::closesocket(Handle(fd_));
        fd_ = -1;
    }
    armed_ = {};
}

Endpoint UdpSocket::localEndpoint() const {
    sockaddr_in address{};
    int length = sizeof address;
    if (fd_ < 0 ||
        ::getsockname(Handle(fd_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

bool UdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) {
        return false;
    }
    const sockaddr_in address = ToSockaddr(to);
    const int sent =
        ::sendto(Handle(fd_), reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent == static_cast<int>(size);
}

bool UdpSocket::send(const std::vector<std::uint8_t>& bytes) {
    if (fd_ < 0) {
        return false;
    }
    // A report of an earlier datagram that found no one fails the call that meets it; the
    // call is made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int sent = ::send(Handle(fd_), reinterpret_cast<const char*>(bytes.data()),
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

int UdpSocket::armWaits(std::chrono::nanoseconds wait) {
    if (fd_ < 0) {
        return WSAENOTSOCK;
    }
    // Kept, not set on the socket: a receive here never waits in the call (the socket is
    // non-blocking), so every wait is WSAPoll's, two calls a datagram rather than one.
    armed_ = wait;
    return 0;
}

bool UdpSocket::receive(std::chrono::steady_clock::time_point deadline, Datagram& datagram) {
    using Clock = std::chrono::steady_clock;
    if (fd_ < 0) {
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
        WSAPOLLFD entry{Handle(fd_), POLLRDNORM, 0};
        const int ready = ::WSAPoll(&entry, 1, static_cast<INT>(ms));
        if (ready < 0) {
            return false;
        }
        if (ready > 0 && receiveNow(datagram)) {
            return true;
        }
    }
}

bool UdpSocket::receive(std::chrono::nanoseconds timeout, Datagram& datagram) {
    if (timeout <= std::chrono::nanoseconds::zero()) {
        return receiveNow(datagram);
    }
    return receive(std::chrono::steady_clock::now() + timeout, datagram);
}

bool UdpSocket::receiveNow(Datagram& datagram) {
    if (fd_ < 0) {
        return false;
    }
    datagram.bytes.resize(kReceiveBufferSize);
    sockaddr_in address{};
    int received = -1;
    do {
        int length = sizeof address;
        received = ::recvfrom(Handle(fd_), reinterpret_cast<char*>(datagram.bytes.data()),
                              static_cast<int>(datagram.bytes.size()), 0,
                              reinterpret_cast<sockaddr*>(&address), &length);
    } while (received < 0 && IsUnreachableReport(WSAGetLastError()));
    if (received < 0) {
        // A datagram longer than the buffer comes cut, as elsewhere: too long to be a frame.
        if (WSAGetLastError() == WSAEMSGSIZE) {
            datagram.from = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
            return true;
        }
        datagram.bytes.clear();
        return false;
    }
    datagram.bytes.resize(static_cast<std::size_t>(received));
    datagram.from = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return true;
}

} // namespace zelkor
