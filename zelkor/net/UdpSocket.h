#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkor {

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

// A bound UDP socket over POSIX calls; closes itself.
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
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    Endpoint localEndpoint() const;

    bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t size);
    bool sendTo(const Endpoint& to, const std::vector<std::uint8_t>& bytes) {
        return sendTo(to, bytes.data(), bytes.size());
    }
    // To the connected peer.
    bool send(const std::vector<std::uint8_t>& bytes);

    // Waits at most `timeout` for one datagram; false when none came (or the socket failed).
    bool receive(std::chrono::nanoseconds timeout, Datagram& datagram);
    // Takes a datagram that is already waiting, without waiting.
    bool receiveNow(Datagram& datagram);

private:
    int fd_ = -1;
};

} // namespace zelkor
