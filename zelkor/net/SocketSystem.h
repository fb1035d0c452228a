#pragma once

// The little that the socket's calls differ by between POSIX and Winsock, and the address
// conversions both make: for UdpSocket's files only.
#include "zelkor/net/UdpSocket.h"

#ifdef _WIN32
// winsock2.h before anything that brings windows.h, which would bring the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <type_traits>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zelkor {

#ifdef _WIN32
static_assert(std::is_same<SocketHandle, SOCKET>::value && kNoSocket == INVALID_SOCKET,
              "SocketHandle is Winsock's SOCKET");
// A call on a socket that is not open fails with this.
constexpr int kNotOpen = WSAENOTSOCK;
inline int LastSocketError() {
    return WSAGetLastError();
}
inline void CloseSocket(SocketHandle socket) {
    ::closesocket(socket);
}
#else
constexpr int kNotOpen = EBADF;
inline int LastSocketError() {
    return errno;
}
inline void CloseSocket(SocketHandle socket) {
    ::close(socket);
}
#endif

inline sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

inline Endpoint ToEndpoint(const sockaddr_in& address) {
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

} // namespace zelkor
