/*
 * Turns the version and serial number of a reader into text; the window form of the version is the
 * 8-bit form passed through the system's code page.
 */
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
    // Bytes 2A 01 00 17 05 03 01 give 108-17-00012A. Bytes 4 and 5 are added, and a sum above FF
    // takes three digits.
    return Hex(b[6], 1) + Hex(unsigned{b[4]} + unsigned{b[5]}, 2) + '-' + Hex(b[3], 2) + '-' +
           Hex(b[2], 2) + Hex(b[1], 2) + Hex(b[0], 2);
}
