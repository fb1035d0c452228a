#pragma once

#include "convert/DateTime.h"
#include <zelkor/ZelkorDll.h>

#include <cstdint>
#include <optional>

// A transaction's time as the reader records it: six fields, taken as they came and never
// judged here (hour 123 stays 123). The wire's entry, the emulated reader's memory, the audit
// list's row and the stored row all carry it, so that a copy is one assignment.
struct RecordTime {
    std::uint16_t year = 0; // in full
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    friend bool operator==(const RecordTime& a, const RecordTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second;
    }
    friend bool operator!=(const RecordTime& a, const RecordTime& b) { return !(a == b); }
};

// The public record keeps its own packed fields for C callers; these are the one place that
// reads and writes them.
RecordTime RecordTimeOf(const TransactionRecord& record);
void SetRecordTime(TransactionRecord& record, const RecordTime& time);

// A clock's time as the reader records it.
RecordTime RecordTimeAt(const LocalDateTime& time);
// The record's time as a point in time, for a format that can only hold a real one (ISO 8601):
// none unless it passes IsValidDateTime.
std::optional<LocalDateTime> PointInTime(const RecordTime& time);
