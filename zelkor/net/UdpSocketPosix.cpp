// UdpSocket over POSIX calls: what differs from Winsock (UdpSocketWindows.cpp).
#include "zelkor/net/UdpSocket.h"

#include "zelkor/net/SocketSystem.h"

#include <algorithm>
#include <poll.h>
#include <sys/time.h>

namespace zelkor {
namespace {

// Big enough that any datagram longer than a frame shows as too long rather than fitting.
constexpr std::size_t kReceiveBufferSize = 2048;

// A receive time-out runs on the kernel's timer wheel, not on a precise timer: it ends up to a
// granule of the wheel late, at most an eighth of the wait plus two ticks (20 ms at the lowest
// tick rate, 100 Hz). Twice the eighth is allowed for.
std::chrono::nanoseconds WheelLateness(std::chrono::nanoseconds wait) {
    return wait / 4 + std::chrono::milliseconds(20);
}

// One receive call into the datagram; 0 or the errno of the failure.
int ReceiveInto(int fd, int flags, Datagram& datagram) {
    datagram.bytes.resize(kReceiveBufferSize);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const ssize_t received = ::recvfrom(fd, datagram.bytes.data(), datagram.bytes.size(), flags,
                                        reinterpret_cast<sockaddr*>(&address), &length);
    if (received < 0) {
        const int error = errno;
        datagram.bytes.clear();
        return error;
    }
    datagram.bytes.resize(static_cast<std::size_t>(received));
    datagram.from = ToEndpoint(address);
    return 0;
}

} // namespace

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
    native_.handle = fd;
    return 0;
}

bool UdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size) {
    if (!isOpen()) {
        return false;
    }
    const sockaddr_in address = ToSockaddr(to);
    const ssize_t sent = ::sendto(native_.handle, data, size, MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return sent == static_cast<ssize_t>(size);
}

bool UdpSocket::send(const std::vector<std::uint8_t>& bytes) {
    if (!isOpen()) {
        return false;
    }
    // A connected socket reports an earlier datagram that found no one listening (a reader
    // switched off) at the next call; that call fails, clears the report, and is made again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t sent = ::send(native_.handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(bytes.size())) {
            return true;
        }
        if (sent >= 0 || errno != ECONNREFUSED) {
            return false;
        }
    }
    return false;
}

int UdpSocket::armWaits(std::chrono::nanoseconds wait) {
    if (!isOpen()) {
        return kNotOpen;
    }
    // In whole microseconds, rounded up; a time-out of 0 would be none at all.
    const auto micros = std::max<std::chrono::microseconds::rep>(
        1, std::chrono::ceil<std::chrono::microseconds>(wait).count());
    const timeval time{static_cast<time_t>(micros / 1000000),
                       static_cast<suseconds_t>(micros % 1000000)};
    if (::setsockopt(native_.handle, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time) != 0) {
        return errno;
    }
    native_.armed = std::chrono::microseconds(micros);
    return 0;
}

bool UdpSocket::receive(std::chrono::steady_clock::time_point deadline, Datagram& datagram) {
    using Clock = std::chrono::steady_clock;
    if (!isOpen()) {
        return false;
    }
    // A signal, a refusal of an earlier datagram, or a datagram that the kernel drops after poll
    // has seen it ends a wait with nothing to take: the wait goes on with the time that is left,
    // never longer.
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return false;
        }
        if (native_.armed > std::chrono::nanoseconds::zero() &&
            native_.armed + WheelLateness(native_.armed) <= left) {
            // The armed wait ends before the deadline however late its timer: wait in the
            // receive itself. When it runs out, the rest is waited on a precise timer below.
            const int error = ReceiveInto(native_.handle, 0, datagram);
            if (error == 0) {
                return true;
            }
            if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR &&
                error != ECONNREFUSED) {
                return false;
            }
            continue;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec precise{static_cast<time_t>(seconds.count()),
                               static_cast<long>((wait - seconds).count())};
        pollfd entry{native_.handle, POLLIN, 0};
        const int ready = ::ppoll(&entry, 1, &precise, nullptr);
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
    if (!isOpen()) {
        return false;
    }
    int error = 0;
    do {
        // A report of an earlier datagram that found no one listening is no datagram.
        error = ReceiveInto(native_.handle, MSG_DONTWAIT, datagram);
    } while (error == ECONNREFUSED);
    return error == 0;
}

} // namespace zelkor
