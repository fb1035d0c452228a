#pragma once

#include <cstddef>
#include <cstdint>

namespace zelkor {

// CRC-32/ISO-HDLC: polynomial 0x04C11DB7 reflected, initial value and final xor 0xFFFFFFFF
// ("123456789" gives 0xCBF43926).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

} // namespace zelkor
