#pragma once

// What the SQLite and the PostgreSQL table share, written once.
namespace store_schema {

// The columns a collector fills, in the order of the values of its INSERT; `stored_at` takes
// its default, the moment of the commit.
constexpr const char* kInsertColumns =
    "reader, number, channel, event, text, tag, year, month, day, hour, minute, second, time";
constexpr int kInsertColumnCount = 13;

// The unique key that recognises a transaction seen again: the reader and every field of its
// record, the running number included. No tag is null in the table and 0 in the key, so that
// two rows without a tag compare equal (a null is never equal to a null).
constexpr const char* kKeyColumns =
    "reader, number, channel, event, year, month, day, hour, minute, second, coalesce(tag, 0)";

constexpr const char* kKeyIndex = "transactions_once";
constexpr const char* kReaderTimeIndex = "transactions_reader_time";
constexpr const char* kTagIndex = "transactions_tag";

} // namespace store_schema
