#include "convert/ReaderFormats.h"

#include "convert/CodePage.h"

#include <cstdio>

namespace {
constexpr std::size_t kVersionMaxChars = 64;

// Upper-case hexadecimal, zero-filled to at least `digits`, never cut.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}
} // namespace

LocalDateTime LocalDateTimeFromTm(const std::tm& time) {
    LocalDateTime local;
    local.year = time.tm_year + 1900;
    local.month = time.tm_mon + 1;
    local.day = time.tm_mday;
    local.hour = time.tm_hour;
    local.minute = time.tm_min;
    local.second = time.tm_sec;
    local.dayOfWeek = time.tm_wday;
    return local;
}

std::uint32_t PackDate(const LocalDateTime& localTime) {
    return static_cast<std::uint32_t>(localTime.day) +
           static_cast<std::uint32_t>(localTime.month) * 256u +
           static_cast<std::uint32_t>(localTime.year) * 65536u;
}

std::uint32_t PackTime(const LocalDateTime& localTime) {
    // The reader counts Sunday 1 .. Saturday 7.
    const auto weekday = static_cast<std::uint32_t>(localTime.dayOfWeek + 1);
    return static_cast<std::uint32_t>(localTime.second) +
           static_cast<std::uint32_t>(localTime.minute) * 256u +
           static_cast<std::uint32_t>(localTime.hour) * 65536u + weekday * 16777216u;
}

std::string VersionToStr(const VersionBuffer* buffer) {
    std::string text;
    for (std::size_t i = 0; buffer->bytes[i] != 0 && text.size() < kVersionMaxChars; ++i) {
        text += static_cast<char>(buffer->bytes[i]);
    }
    return text;
}

std::u16string VersionToWindowText(const VersionBuffer* buffer) {
    return SystemEightBitToText(VersionToStr(buffer));
}

std::string SerialToStr(const SerialRecord* record) {
    const std::uint8_t* b = record->bytes;
    return Hex(b[6], 1) + Hex(unsigned{b[4]} + unsigned{b[5]}, 2) + '-' + Hex(b[3], 2) + '-' +
           Hex(b[2], 2) + Hex(b[1], 2) + Hex(b[0], 2);
}
