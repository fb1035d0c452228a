/*
 * Checks the text of each 16-bit result code and the narrowing of a wider value to such a code.
 */
#include "convert/ResultCode.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ResultCodeTest, EveryCodeHasItsText) {
    // The position in this list is the code, so the order matters; from 7 on the text is
    // "UNKNOWN".
    const char* const known[] = {"OK",           "Invalid parameter", "Invalid command",
                                 "Invalid CRC",  "Exchange timeout",  "Interface error",
                                 "No valid data"};
    for (int code = 0; code <= 0xFFFF; ++code) {
        const std::string text = code < 7 ? known[code] : "UNKNOWN";
        // Widening char by char is enough because these texts are ASCII.
        const std::u16string expected(text.begin(), text.end());
        ASSERT_EQ(ResultToStr(static_cast<ResultCode>(code)), expected) << code;
    }
}

TEST(ResultCodeTest, OnlyTheLowSixteenBitsCount) {
    EXPECT_EQ(ToResultCode(0x00010000u), 0);
    EXPECT_EQ(ToResultCode(0xFFFF0005u), 5);
    EXPECT_EQ(ToResultCode(0x0000FFFFu), 0xFFFF);
    EXPECT_EQ(ToResultCode(0x12345678u), 0x5678);
}

} // namespace
