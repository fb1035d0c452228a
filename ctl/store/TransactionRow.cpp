#include "ctl/store/TransactionRow.h"

#include "convert/AuditRow.h"
#include "convert/DateTime.h"
#include "convert/RecordTime.h"

StoredTransaction ToStoredTransaction(const std::string& reader, const TransactionRecord& record) {
    StoredTransaction row;
    row.reader = reader;
    row.number = record.number;
    row.channel = record.channel;
    row.event = record.eventCode;
    // The texts the row shares with the audit list and the JSON lines come from their owners.
    row.text = EventToStr(record.eventCode);
    // Copied by value: the packed field is not aligned for a reference.
    if (const std::uint32_t tag = record.tag; tag != 0) {
        row.tag = tag;
    }
    row.when = RecordTimeOf(record);
    if (const std::optional<LocalDateTime> time = PointInTime(row.when)) {
        row.time = ClockText(*time, 'T');
    }
    return row;
}
