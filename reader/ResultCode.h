#pragma once

#include <zelkor/ZelkorReader.h>

#include <cstdint>
#include <string>

// The 16-bit result of a library call; 0 is success.
using ResultCode = std::uint16_t;

// A library function returns 32 bits, of which only the low 16 count (ZELKOR_RESULT_MASK).
constexpr ResultCode ToResultCode(std::uint32_t returned) {
    return static_cast<ResultCode>(returned & ZELKOR_RESULT_MASK);
}

// Text of a result code as window text; total over all 65,536 codes.
std::u16string ResultToStr(ResultCode code);
