/*
 * Builds the SQL texts of the transactions table from kColumns, so column names, types and
 * parameters keep one order in both dialects. A value bound at position i belongs to the i-th name
 * of ColumnList().
 */
#include "ctl/store/StoreSchema.h"

namespace store_schema {

std::string ColumnList() {
    std::string list;
    for (const Column& column : kColumns) {
        list += (list.empty() ? "" : ", ") + std::string(column.name);
    }
    return list;
}

std::string CreateTable(Dialect dialect) {
    const bool sqlite = dialect == Dialect::Sqlite;
    std::string sql = "CREATE TABLE IF NOT EXISTS transactions (";
    for (const Column& column : kColumns) {
        // Each column ends in a comma because stored_at always follows the loop.
        sql += std::string(column.name) + ' ' + (sqlite ? column.sqliteType : column.postgresType) +
               ", ";
    }
    sql += sqlite ? "stored_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))"
                  : "stored_at timestamptz NOT NULL DEFAULT now()";
    return sql + ");CREATE UNIQUE INDEX IF NOT EXISTS " + kKeyIndex + " ON transactions (" +
           kKeyColumns + ");CREATE INDEX IF NOT EXISTS " + kReaderTimeIndex +
           " ON transactions (reader, time);CREATE INDEX IF NOT EXISTS " + kTagIndex +
           " ON transactions (tag);";
}

std::string InsertStatement(Dialect dialect) {
    std::string sql = "INSERT INTO transactions (" + ColumnList() + ") VALUES (";
    for (int i = 1; i <= kColumnCount; ++i) {
        sql += i == 1 ? "" : ", ";
        sql += dialect == Dialect::Sqlite ? std::string("?") : '$' + std::to_string(i);
    }
    // The unique index from CreateTable is what makes a repeated row conflict; the insert then
    // succeeds without adding a row.
    return sql + ") ON CONFLICT DO NOTHING";
}

} // namespace store_schema
