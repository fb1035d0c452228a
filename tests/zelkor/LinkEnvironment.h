#pragma once

#include "tests/support/RunningEmulator.h"

#include <cstdint>

namespace zelkor::test {

// Points the library's next DllStart at this port with this budget (it reads them then).
void SetLinkEnvironment(std::uint16_t readerPort, int tries, int tryMs);

// A free UDP port on the address, found by binding port 0 and letting go of it.
std::uint16_t FreePort(std::uint32_t address);

} // namespace zelkor::test
