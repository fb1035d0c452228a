#include "convert/AuditRow.h"

#include "calendar/Calendar.h"
#include "convert/TextHelpers.h"

#include <cstddef>
#include <cstdio>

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
    if (code < first || static_cast<std::size_t>(code - first) >= N) {
        return nullptr;
    }
    return texts[code - first];
}

// At least two digits, as IntToStrZ writes them; its digits are ASCII.
std::string TwoDigitsAtLeast(int value) {
    const std::u16string digits = IntToStrZ(value, 2);
    return std::string(digits.begin(), digits.end());
}

std::string DateTimeText(const TransactionRecord& record) {
    // Values, not references: the record's fields are packed, and so not aligned.
    const std::uint16_t year = record.year;
    // Built from digits alone rather than through a date format, which would follow the locale.
    std::string text = TwoDigitsAtLeast(record.day) + '-' + TwoDigitsAtLeast(record.month) + '-' +
                       TwoDigitsAtLeast(year % 100) + ' ' + TwoDigitsAtLeast(record.hour) + ':' +
                       TwoDigitsAtLeast(record.minute) + ':' + TwoDigitsAtLeast(record.second);
    if (!IsValidAuditDate(year, record.month, record.day)) {
        text += " (invalid date)";
    }
    return text;
}

std::string TagText(std::uint32_t tag) {
    if (tag == 0) {
        return std::string();
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(tag));
    return text;
}

} // namespace

std::string EventToStr(std::uint16_t code) {
    const char* text = LookUp(kGateEventTexts, kFirstGateEvent, code);
    if (text == nullptr) {
        text = LookUp(kPowerEventTexts, kFirstPowerEvent, code);
    }
    return text == nullptr ? std::string() : std::string(text);
}

bool IsValidAuditDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return false;
    }
    return day >= 1 && day <= zelkor::calendar::DaysInMonth(year, month);
}

std::string AuditCellText(const TransactionRecord& record, AuditColumn column) {
    switch (column) {
    case AuditColumn::Channel:
        return std::to_string(record.channel);
    case AuditColumn::DateTime:
        return DateTimeText(record);
    case AuditColumn::Tag:
        return TagText(record.tag);
    case AuditColumn::Event:
        return EventToStr(record.eventCode);
    }
    return std::string();
}

std::array<std::string, kAuditColumnCount> AuditRowTexts(const TransactionRecord& record) {
    return {AuditCellText(record, AuditColumn::Channel),
            AuditCellText(record, AuditColumn::DateTime), AuditCellText(record, AuditColumn::Tag),
            AuditCellText(record, AuditColumn::Event)};
}

std::optional<LocalDateTime> AuditPointInTime(const TransactionRecord& record) {
    if (!IsValidAuditDate(record.year, record.month, record.day) || record.hour > 23 ||
        record.minute > 59 || record.second > 59) {
        return std::nullopt;
    }
    LocalDateTime time;
    time.year = record.year;
    time.month = record.month;
    time.day = record.day;
    time.hour = record.hour;
    time.minute = record.minute;
    time.second = record.second;
    time.dayOfWeek = zelkor::calendar::DayOfWeek(time.year, time.month, time.day);
    return time;
}
