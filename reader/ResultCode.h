#pragma once

#include <QString>
#include <cstdint>

// The 16-bit result of a library call; 0 is success.
using ResultCode = std::uint16_t;

// A library function returns 32 bits, of which only the low 16 count.
constexpr ResultCode ToResultCode(std::uint32_t returned) {
    return static_cast<ResultCode>(returned & 0xFFFFu);
}

// Text of a result code; total over all 65,536 codes.
QString ResultToStr(ResultCode code);
