#pragma once

#include "ctl/store/StoredTransaction.h"

#include <cstdint>
#include <optional>
#include <string>

// What the SQLite and the PostgreSQL table share, written once: the columns a collector fills,
// each with its type in both databases and how its value is read from a row. The DDL, the
// INSERT and its binds of both stores are made from this one table, in its order.
namespace store_schema {

// A column's value for one row: an integer or a text, or null.
struct Value {
    enum class Kind : std::uint8_t { Null, Integer, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string text;
};

inline Value Integer(std::int64_t integer) {
    return {Value::Kind::Integer, integer, {}};
}
inline Value Text(std::string text) {
    return {Value::Kind::Text, 0, std::move(text)};
}
template <typename T> Value IntegerOrNull(const std::optional<T>& value) {
    return value ? Integer(static_cast<std::int64_t>(*value)) : Value{};
}
inline Value TextOrNull(const std::optional<std::string>& value) {
    return value ? Text(*value) : Value{};
}

struct Column {
    const char* name;
    const char* sqliteType;
    const char* postgresType;
    Value (*value)(const StoredTransaction& row);
};

// No tag is null; a record's time is null when its fields name no time.
inline const Column kColumns[] = {
    {"reader", "TEXT NOT NULL", "text NOT NULL",
     [](const StoredTransaction& row) { return Text(row.reader); }},
    {"number", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.number); }},
    {"channel", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.channel); }},
    {"event", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.event); }},
    {"text", "TEXT NOT NULL", "text NOT NULL",
     [](const StoredTransaction& row) { return Text(row.text); }},
    {"tag", "INTEGER", "bigint",
     [](const StoredTransaction& row) { return IntegerOrNull(row.tag); }},
    {"year", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.year); }},
    {"month", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.month); }},
    {"day", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.day); }},
    {"hour", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.hour); }},
    {"minute", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.minute); }},
    {"second", "INTEGER NOT NULL", "integer NOT NULL",
     [](const StoredTransaction& row) { return Integer(row.when.second); }},
    {"time", "TEXT", "timestamp",
     [](const StoredTransaction& row) { return TextOrNull(row.time); }},
};
constexpr int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

// Which database a text is made for.
enum class Dialect : std::uint8_t { Sqlite, Postgres };

// "reader, number, ..., time": the columns a collector fills, in the table's order.
std::string ColumnList();

// The table and its indexes, for a database that has none; a last column, stored_at, takes the
// moment of the commit by default, in the database's own words.
std::string CreateTable(Dialect dialect);

// INSERT of one row, its values as parameters in the table's order ("?" or "$1"), a row seen
// before left alone.
std::string InsertStatement(Dialect dialect);

// The unique key that recognises a transaction seen again: the reader and every field of its
// record, the running number included. No tag is null in the table and 0 in the key, so that
// two rows without a tag compare equal (a null is never equal to a null).
constexpr const char* kKeyColumns =
    "reader, number, channel, event, year, month, day, hour, minute, second, coalesce(tag, 0)";

constexpr const char* kKeyIndex = "transactions_once";
constexpr const char* kReaderTimeIndex = "transactions_reader_time";
constexpr const char* kTagIndex = "transactions_tag";

} // namespace store_schema
