/*
 * Carries a transaction's time between the packed public record, RecordTime and a clock's
 * LocalDateTime. The copies judge nothing, so an impossible date passes through them unchanged;
 * PointInTime is the one step that can refuse.
 */
#include "convert/RecordTime.h"

RecordTime RecordTimeOf(const TransactionRecord& record) {
    RecordTime time;
    time.year = record.year;
    time.month = record.month;
    time.day = record.day;
    time.hour = record.hour;
    time.minute = record.minute;
    time.second = record.second;
    return time;
}

void SetRecordTime(TransactionRecord& record, const RecordTime& time) {
    record.year = time.year;
    record.month = time.month;
    record.day = time.day;
    record.hour = time.hour;
    record.minute = time.minute;
    record.second = time.second;
}

// The casts narrow without a check: the year must fit 16 bits and the other fields 8, or the high
// bits are lost (300 would become 44).
RecordTime RecordTimeAt(const LocalDateTime& time) {
    RecordTime record;
    record.year = static_cast<std::uint16_t>(time.year);
    record.month = static_cast<std::uint8_t>(time.month);
    record.day = static_cast<std::uint8_t>(time.day);
    record.hour = static_cast<std::uint8_t>(time.hour);
    record.minute = static_cast<std::uint8_t>(time.minute);
    record.second = static_cast<std::uint8_t>(time.second);
    return record;
}

std::optional<LocalDateTime> PointInTime(const RecordTime& time) {
    const LocalDateTime point{time.year, time.month, time.day, time.hour, time.minute, time.second};
    if (!IsValidDateTime(point)) {
        return std::nullopt;
    }
    return point;
}
