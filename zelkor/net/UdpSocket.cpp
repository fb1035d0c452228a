// The members of UdpSocket that read the same on both systems; UdpSocketPosix.cpp and
// UdpSocketWindows.cpp have the rest.
#include "zelkor/net/UdpSocket.h"

#include "zelkor/net/SocketSystem.h"

#include <utility>

namespace zelkor {

UdpSocket::~UdpSocket() {
    close();
}

// The source is left with an empty Native, so its destructor does not close the handle that now
// belongs here.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : native_(std::exchange(other.native_, Native{})) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this check a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        close();
        native_ = std::exchange(other.native_, Native{});
    }
    return *this;
}

void UdpSocket::close() {
    if (isOpen()) {
        CloseSocket(native_.handle);
    }
    // Forgets the handle, so a second close cannot hit a number the system has since given to
    // another socket.
    native_ = Native{};
}

int UdpSocket::connect(const Endpoint& remote) {
    if (!isOpen()) {
        return kNotOpen;
    }
    const sockaddr_in address = ToSockaddr(remote);
    // On UDP this sends nothing and only fixes the peer, so success does not show that anyone is
    // there.
    if (::connect(native_.handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        return LastSocketError();
    }
    return 0;
}

Endpoint UdpSocket::localEndpoint() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!isOpen() ||
        ::getsockname(native_.handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    return ToEndpoint(address);
}

bool UdpSocket::receive(std::chrono::nanoseconds timeout, Datagram& datagram) {
    if (timeout <= std::chrono::nanoseconds::zero()) {
        return receiveNow(datagram);
    }
    // Turned into a fixed deadline on the steady clock, which changes to the system time do not
    // move.
    return receive(std::chrono::steady_clock::now() + timeout, datagram);
}

} // namespace zelkor
