#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkor {

#ifdef _WIN32
// Winsock's SOCKET, named without <winsock2.h> (and the windows.h it brings) in every file that
// holds a socket; UdpSocketWindows.cpp checks that the two are one type.
using SocketHandle = std::uintptr_t;
constexpr SocketHandle kNoSocket = ~SocketHandle{0}; // INVALID_SOCKET
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
#endif

// An IPv4 address (first group in the top byte) and a port, both in host order.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    bool operator==(const Endpoint& other) const {
        return address == other.address && port == other.port;
    }
    bool operator!=(const Endpoint& other) const { return !(*this == other); }
};

struct Datagram {
    Endpoint from;
    std::vector<std::uint8_t> bytes; // longer than any frame when the datagram was cut
};

// A bound UDP socket; closes itself. What does not depend on the system is in UdpSocket.cpp, the
// rest in UdpSocketPosix.cpp and UdpSocketWindows.cpp.
class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    // Binds to the address and port (0: any free port). Returns 0 or the errno of the failure;
    // nothing is sent before the bind has worked.
    int open(const Endpoint& local);
    // Takes datagrams only from `remote` from now on (the kernel drops the rest before they
    // take room in the receive queue), and makes it where send() goes. 0 or the errno.
    int connect(const Endpoint& remote);
    void close();
    bool isOpen() const { return native_.handle != kNoSocket; }
    SocketHandle handle() const { return native_.handle; }
    Endpoint localEndpoint() const;

    bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size);
    bool sendTo(const Endpoint& to, const std::vector<std::uint8_t>& bytes) {
        return sendTo(to, bytes.data(), bytes.size());
    }
    // To the connected peer.
    bool send(const std::vector<std::uint8_t>& bytes);

    // Lets receive() wait in the receive call itself, so that a datagram that comes in time costs
    // one system call rather than a poll and a receive: sets the socket's receive time-out to
    // `wait`, once. receive() waits so only while `wait` ends before its deadline even when the
    // kernel's coarse timer ends it late; the rest it waits on a precise timer. 0 or the errno.
    // On Windows the socket never waits in a receive, so this only checks that it is open.
    int armWaits(std::chrono::nanoseconds wait);
    // Waits until `deadline` for one datagram; false when none came by then (or the socket
    // failed). Neither a signal nor a refusal reported by the system ends the wait early, and it
    // ends no later than `deadline` plus the wake-up of a precise timer.
    bool receive(std::chrono::steady_clock::time_point deadline, Datagram& datagram);
    // The same with a time-out; none or a negative one only takes a datagram already waiting.
    bool receive(std::chrono::nanoseconds timeout, Datagram& datagram);
    // Takes a datagram that is already waiting, without waiting.
    bool receiveNow(Datagram& datagram);

private:
    // What the system holds for the socket; one value, so that a move or a close takes it whole.
    struct Native {
        SocketHandle handle = kNoSocket;
#ifndef _WIN32
        std::chrono::nanoseconds armed{0}; // the receive time-out set on the socket; 0 for none
#endif
    };
    Native native_;
};

} // namespace zelkor
