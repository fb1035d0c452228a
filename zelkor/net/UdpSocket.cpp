#include "UdpSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelkor {
namespace {

// Big enough that any datagram longer than a frame shows as too long rather than fitting.
constexpr std::size_t kReceiveBufferSize = 2048;

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

} // namespace

UdpSocket::~UdpSocket() {
    close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int UdpSocket::open(const Endpoint& local) {
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    const sockaddr_in address = ToSockaddr(local);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int UdpSocket::connect(const Endpoint& remote) {
    if (fd_ < 0) {
        return EBADF;
    }
    const sockaddr_in address = ToSockaddr(remote);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return errno;
    }
    return 0;
}

void UdpSocket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Endpoint UdpSocket::localEndpoint() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

bool UdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) {
        return false;
    }
    const sockaddr_in address = ToSockaddr(to);
    const ssize_t sent = ::sendto(fd_, data, size, MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent == static_cast<ssize_t>(size);
}

bool UdpSocket::send(const std::vector<std::uint8_t>& bytes) {
    if (fd_ < 0) {
        return false;
    }
    // A connected socket reports an earlier datagram that found no one listening (a reader
    // switched off) at the next call; that call fails, clears the report, and is made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(bytes.size())) {
            return true;
        }
        if (sent >= 0 || errno != ECONNREFUSED) {
            return false;
        }
    }
    return false;
}

bool UdpSocket::receive(std::chrono::nanoseconds timeout, Datagram& datagram) {
    if (fd_ < 0) {
        return false;
    }
    if (timeout <= std::chrono::nanoseconds::zero()) {
        return receiveNow(datagram);
    }
    // Wait first: a datagram that is already there ends the wait at once, and an answer still
    // on its way costs no receive that finds nothing. A signal, or a datagram that the kernel
    // drops after poll has seen it, ends the wait with nothing to take: the wait goes on with the
    // time that is left, never longer.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left <= std::chrono::nanoseconds::zero()) {
            return receiveNow(datagram);
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>((left - seconds).count())};
        pollfd entry{fd_, POLLIN, 0};
        const int ready = ::ppoll(&entry, 1, &wait, nullptr);
        if (ready > 0) {
            if (receiveNow(datagram)) {
                return true;
            }
        } else if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool UdpSocket::receiveNow(Datagram& datagram) {
    if (fd_ < 0) {
        return false;
    }
    datagram.bytes.resize(kReceiveBufferSize);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ssize_t received = -1;
    do {
        // A report of an earlier datagram that found no one listening is no datagram.
        received = ::recvfrom(fd_, datagram.bytes.data(), datagram.bytes.size(), MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&address), &length);
    } while (received < 0 && errno == ECONNREFUSED);
    if (received < 0) {
        datagram.bytes.clear();
        return false;
    }
    datagram.bytes.resize(static_cast<std::size_t>(received));
    datagram.from = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return true;
}

} // namespace zelkor
