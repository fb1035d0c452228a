#pragma once

#include <optional>
#include <string>

// Where the transactions are kept: a SQLite file, created when missing, or a PostgreSQL
// database named by a connection URI.
struct StoreTarget {
    enum class Kind { SqliteFile, Postgres };
    Kind kind = Kind::SqliteFile;
    std::string location; // the file's path, or the URI as given
};

// The target named by `text`: a URI starting with "postgresql://" (or "postgres://") is a
// PostgreSQL database, any other text without a scheme a SQLite file's path. Empty with the
// reason in `why` for a malformed target: an empty text, another scheme. A URI is taken unread
// and nothing is loaded: opening it reads it (OpenTransactionStore).
std::optional<StoreTarget> ParseStoreTarget(const std::string& text, std::string& why);
