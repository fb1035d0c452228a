#include "ResultCode.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultCodeTest, EveryCodeHasItsText) {
    const char* const known[] = {"OK",          "Invalid parameter", "Invalid command",
                                 "Invalid CRC", "Exchange timeout",  "Interface error",
                                 "No valid data"};
    for (int code = 0; code <= 0xFFFF; ++code) {
        const QString expected = code < 7 ? QString::fromLatin1(known[code]) : "UNKNOWN";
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
