/*
 * Produces the four cell texts of an audit row as standard strings, without Qt. AuditRowTexts asks
 * AuditCellText for each column, which picks the formatter for that column's field of the record.
 * Event texts come from the shared event table, and dates are judged by the same IsValidDate as
 * the clock code. Nothing is stored between calls.
 */
#include "convert/AuditRow.h"

#include "convert/EventCodes.h"
#include "convert/TextHelpers.h"

#include <cstdio>

namespace {

// At least two digits, as IntToStrZ writes them; its digits are ASCII.
std::string TwoDigitsAtLeast(int value) {
    const std::u16string digits = IntToStrZ(value, 2);
    // Copying narrows each char16_t to one char, which loses nothing as long as the value is below
    // 128.
    return std::string(digits.begin(), digits.end());
}

std::string DateTimeText(const RecordTime& time) {
    // Built from digits alone rather than through a date format, which would follow the locale.
    std::string text = TwoDigitsAtLeast(time.day) + '-' + TwoDigitsAtLeast(time.month) + '-' +
                       TwoDigitsAtLeast(time.year % 100) + ' ' + TwoDigitsAtLeast(time.hour) + ':' +
                       TwoDigitsAtLeast(time.minute) + ':' + TwoDigitsAtLeast(time.second);
    if (!IsValidAuditDate(time.year, time.month, time.day)) {
        text += " (invalid date)";
    }
    return text;
}

std::string TagText(std::uint32_t tag) {
    if (tag == 0) {
        return std::string();
    }
    char text[16];
    // The text takes 10 characters and a terminating zero, so it fits the 16 bytes for every
    // 32-bit tag; 0x1A2B gives "0x00001A2B".
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(tag));
    return text;
}

} // namespace

std::string EventToStr(std::uint16_t code) {
    const zelkor::event::EventCode* row = zelkor::event::FindEventCode(code);
    // The null test must come first, since an unknown code has no row to read a text from.
    return row == nullptr ? std::string() : std::string(row->text);
}

bool IsValidAuditDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
    return IsValidDate(year, month, day);
}

std::string AuditCellText(const TransactionRecord& record, AuditColumn column) {
    switch (column) {
    case AuditColumn::Channel:
        return std::to_string(record.channel);
    case AuditColumn::DateTime:
        return DateTimeText(RecordTimeOf(record));
    case AuditColumn::Tag:
        return TagText(record.tag);
    case AuditColumn::Event:
        return EventToStr(record.eventCode);
    }
    // Reached for a value that is none of the four enumerators, such as a bad cast from a number;
    // the cell is then empty.
    return std::string();
}

std::array<std::string, kAuditColumnCount> AuditRowTexts(const TransactionRecord& record) {
    // The order must stay that of AuditColumn, so that a column's number is also its index here.
    return {AuditCellText(record, AuditColumn::Channel),
            AuditCellText(record, AuditColumn::DateTime), AuditCellText(record, AuditColumn::Tag),
            AuditCellText(record, AuditColumn::Event)};
}

std::optional<LocalDateTime> AuditPointInTime(const TransactionRecord& record) {
    return PointInTime(RecordTimeOf(record));
}
