#pragma once

#include <zelkor/ZelkorReader.h>

#include <cstdint>
#include <string>

// The 16-bit result of a library call; 0 is success.
using ResultCode = std::uint16_t;

// The code of what a library function returned (ZelkorResultCode: only the low 16 bits count).
inline ResultCode ToResultCode(std::uint32_t returned) {
    return ZelkorResultCode(returned);
}

// Text of a result code as window text; total over all 65,536 codes.
std::u16string ResultToStr(ResultCode code);
