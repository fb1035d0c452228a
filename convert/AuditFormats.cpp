/*
 * Builds the Qt texts of an audit row from a transaction's raw numbers. An event code is looked up
 * in two constant tables, a date and time is put together from digits and then judged by the
 * calendar, and a tag becomes fixed-width hexadecimal. The functions keep no state between calls,
 * so their order is free. An unknown event code or a zero tag gives an empty string, not an error.
 */
#include "AuditFormats.h"

#include "Calendar.h"
#include "TextHelpers.h"

#include <cstddef>

namespace {
constexpr std::uint16_t kFirstGateEvent = 0x3001;
constexpr std::uint16_t kFirstPowerEvent = 0x3101;

// Indexed by code - kFirstGateEvent; the texts are the reader's own, spelling included.
const char* const kGateEventTexts[] = {
    "New tag found",
    "Tag loss",
    "Gate is on",
    "Gate is off",
    "Car sensor on",
    "Car sensor off",
    "Tag send for entry",
    "Tag send for exit",
    "Locked",
    "Unlocked",
    "Set on",
    "Set off",
    "Tag in opposit",
    "Stack cleared",
    "Tag removed",
    "Wait car",
    "Wait access",
    "Wait def gate time",
    "Wait gate close",
    "Access finished",
    "Car not found",
    "Gate not opened",
    "Gate not closed",
    "Default access time",
    "Stack overflow",
};

// A forgotten entry or a missing comma, which would join two texts into one, shifts every later
// text; the count of 25 (0x3001 to 0x3019) then fails here. Swapped texts go unnoticed.
static_assert(sizeof(kGateEventTexts) / sizeof(kGateEventTexts[0]) == 0x3019 - kFirstGateEvent + 1,
              "one text for every gate event");

// Indexed by code - kFirstPowerEvent.
const char* const kPowerEventTexts[] = {
    "Batteri low",
    "Battery OK",
    "Reader ON",
    "Reader off",
};

static_assert(sizeof(kPowerEventTexts) / sizeof(kPowerEventTexts[0]) ==
                  0x3104 - kFirstPowerEvent + 1,
              "one text for every power event");

// The text of `code` in a table whose first entry belongs to `first`, or null outside it.
template <std::size_t N>
const char* LookUp(const char* const (&texts)[N], std::uint16_t first, std::uint16_t code) {
    // The last valid index is N - 1: 0x3019 gives 24 and finds the last gate text, while 0x301A
    // gives 25 and is refused.
    if (code < first || static_cast<std::size_t>(code - first) >= N) {
        return nullptr;
    }
    return texts[code - first];
}

QString TwoDigitsAtLeast(int value) {
    return IntToStrZ(value, 2);
}
} // namespace

QString EventToStr(std::uint16_t code) {
    const char* text = LookUp(kGateEventTexts, kFirstGateEvent, code);
    if (text == nullptr) {
        // The two code ranges do not overlap, so the order of the lookups does not change the
        // result.
        text = LookUp(kPowerEventTexts, kFirstPowerEvent, code);
    }
    return text == nullptr ? QString() : QString::fromLatin1(text);
}

bool IsValidAuditDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return false;
    }
    return day >= 1 && day <= zelkor::calendar::DaysInMonth(year, month);
}

QString AuditDateTimeToStr(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                           std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
    // Built from digits alone rather than through a date format, which would follow the locale.
    QString text = TwoDigitsAtLeast(day) + u'-' + TwoDigitsAtLeast(month) + u'-' +
                   TwoDigitsAtLeast(year % 100) + u' ' + TwoDigitsAtLeast(hour) + u':' +
                   TwoDigitsAtLeast(minute) + u':' + TwoDigitsAtLeast(second);
    // The mark is added after the raw fields, so 30 February 2024 reads "30-02-24" with its time
    // and then the mark.
    if (!IsValidAuditDate(year, month, day)) {
        text += QStringLiteral(" (invalid date)");
    }
    return text;
}

QString TagToStr(std::uint32_t tag) {
    if (tag == 0) {
        return QString();
    }
    // Upper case is applied before the prefix is joined, which keeps the "x" small: 0x1a2b becomes
    // "0x00001A2B".
    return QStringLiteral("0x") + QString::number(tag, 16).toUpper().rightJustified(8, u'0');
}

QString ChannelToStr(std::uint8_t channel) {
    return QString::number(channel);
}
