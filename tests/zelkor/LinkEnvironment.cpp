/*
 * Hands the library its reader port and try budget through environment variables, and has the
 * system pick a free port.
 */
#include "LinkEnvironment.h"

#include "zelkor/net/UdpSocket.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zelkor::test {

void SetLinkEnvironment(std::uint16_t readerPort, int tries, int tryMs) {
    // The final 1 replaces a value left by an earlier test.
    setenv("ZELKOR_READER_PORT", std::to_string(readerPort).c_str(), 1);
    setenv("ZELKOR_TRIES", std::to_string(tries).c_str(), 1);
    setenv("ZELKOR_TRY_MS", std::to_string(tryMs).c_str(), 1);
}

std::uint16_t FreePort(std::uint32_t address) {
    UdpSocket probe;
    if (probe.open({address, 0}) != 0) {
        throw std::runtime_error("no free port");
    }
    return probe.localEndpoint().port;
}

} // namespace zelkor::test
