#pragma once

#include "convert/DateTime.h"
#include "convert/RecordTime.h"
#include <zelkor/ZelkorDll.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The texts of one row of the audit list, made from a transaction record: the wizard's list and
// zelkor-ctl's lines show the same texts. All texts are ASCII.

// The list's columns, in their order.
enum class AuditColumn { Channel, DateTime, Tag, Event };
constexpr int kAuditColumnCount = 4;

// Fixed English text of a reader event; empty for every code without one.
std::string EventToStr(std::uint16_t code);

// The validity rule of a record's time: year, month and day pass IsValidDate. Hour, minute and
// second are never judged: the list shows them as they came (hour 123 stays 123).
bool IsValidAuditDate(std::uint16_t year, std::uint8_t month, std::uint8_t day);

// The text of one cell:
// - Channel: the channel number in decimal, without leading zeros;
// - DateTime: "dd-mm-yy hh:nn:ss", day and month at least two digits, the year's last two digits,
//   then every part of the time at least two digits and never range-checked; the same on every
//   regional setting. A date that fails IsValidAuditDate still shows its raw fields, followed by
//   " (invalid date)", so one bad record cannot stop the listing;
// - Tag: "0x" and eight upper-case hexadecimal digits; empty for tag 0, which means "no tag";
// - Event: EventToStr of the event code.
std::string AuditCellText(const TransactionRecord& record, AuditColumn column);

// The four texts of the record's row, in column order.
std::array<std::string, kAuditColumnCount> AuditRowTexts(const TransactionRecord& record);

// The record's time as a point in local time (PointInTime), for a format that can only hold a
// real one (ISO 8601).
std::optional<LocalDateTime> AuditPointInTime(const TransactionRecord& record);
