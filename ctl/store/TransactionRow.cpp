#include "store/TransactionRow.h"

#include "convert/AuditFormats.h"

#include <cstdio>

namespace {

// The texts the row shares with the audit list come from the conversions, which own them.
std::string EventText(std::uint16_t code) {
    return EventToStr(code).toStdString();
}

std::optional<std::string> IsoLocalTime(const TransactionRecord& record) {
    if (!IsValidAuditDate(record.year, record.month, record.day) || record.hour > 23 ||
        record.minute > 59 || record.second > 59) {
        return std::nullopt;
    }
    // Room for any int the format could meet, though the fields were checked.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", int{record.year},
                  int{record.month}, int{record.day}, int{record.hour}, int{record.minute},
                  int{record.second});
    return std::string(text);
}

} // namespace

StoredTransaction ToStoredTransaction(const std::string& reader, const TransactionRecord& record) {
    StoredTransaction row;
    row.reader = reader;
    row.number = record.number;
    row.channel = record.channel;
    row.event = record.eventCode;
    row.text = EventText(record.eventCode);
    if (record.tag != 0) {
        row.tag = record.tag;
    }
    row.year = record.year;
    row.month = record.month;
    row.day = record.day;
    row.hour = record.hour;
    row.minute = record.minute;
    row.second = record.second;
    row.time = IsoLocalTime(record);
    return row;
}
