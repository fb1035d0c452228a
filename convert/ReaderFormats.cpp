#include "convert/ReaderFormats.h"

#include "convert/CodePage.h"
#include "platform/LocalClock.h"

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

std::optional<LocalDateTime> LocalDateTimeAt(std::time_t time) {
    std::tm local{};
    if (!zelkor::platform::LocalTime(time, local)) {
        return std::nullopt;
    }
    return LocalDateTimeFromTm(local);
}

std::string ClockText(const LocalDateTime& time, char separator) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", time.year, time.month,
                  time.day, separator, time.hour, time.minute, time.second);
    return text;
}

namespace {
// The reader counts the weekday Sunday 1 .. Saturday 7; std::tm counts from 0.
ZelkorDateTime ReaderDateTime(const LocalDateTime& localTime) {
    ZelkorDateTime time;
    time.year = static_cast<std::uint32_t>(localTime.year);
    time.month = static_cast<std::uint32_t>(localTime.month);
    time.day = static_cast<std::uint32_t>(localTime.day);
    time.hour = static_cast<std::uint32_t>(localTime.hour);
    time.minute = static_cast<std::uint32_t>(localTime.minute);
    time.second = static_cast<std::uint32_t>(localTime.second);
    time.weekday = static_cast<std::uint32_t>(localTime.dayOfWeek + 1);
    return time;
}
} // namespace

std::uint32_t PackDate(const LocalDateTime& localTime) {
    const ZelkorDateTime time = ReaderDateTime(localTime);
    return ZelkorPackDate(&time);
}

std::uint32_t PackTime(const LocalDateTime& localTime) {
    const ZelkorDateTime time = ReaderDateTime(localTime);
    return ZelkorPackTime(&time);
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
