#include "store/PostgresStore.h"

#include "store/StoreSchema.h"

#include <cstdlib>
#include <libpq-fe.h>

namespace {

// Serialises the creation of the table between collectors that open one database at once.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7359102417)";

// libpq's messages end in a line end and may run over several lines: the first says it.
std::string FirstLine(const char* message) {
    std::string line(message != nullptr ? message : "");
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string Why(PGconn* conn, const char* what) {
    return std::string(what) + ": " + FirstLine(PQerrorMessage(conn));
}

// Runs a statement that returns no rows; false with the reason in `error`.
bool Exec(PGconn* conn, const std::string& sql, const char* what, std::string& error) {
    PGresult* result = PQexec(conn, sql.c_str());
    const bool done =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done) {
        error = Why(conn, what);
    }
    PQclear(result);
    return done;
}

std::string CreateSchema() {
    using namespace store_schema;
    return std::string("CREATE TABLE IF NOT EXISTS transactions ("
                       "reader text NOT NULL, number integer NOT NULL, "
                       "channel integer NOT NULL, event integer NOT NULL, text text NOT NULL, "
                       "tag bigint, year integer NOT NULL, month integer NOT NULL, "
                       "day integer NOT NULL, hour integer NOT NULL, minute integer NOT NULL, "
                       "second integer NOT NULL, time timestamp, "
                       "stored_at timestamptz NOT NULL DEFAULT now());"
                       "CREATE UNIQUE INDEX IF NOT EXISTS ") +
           kKeyIndex + " ON transactions (" + kKeyColumns +
           ");"
           "CREATE INDEX IF NOT EXISTS " +
           kReaderTimeIndex + " ON transactions (reader, time);" + "CREATE INDEX IF NOT EXISTS " +
           kTagIndex + " ON transactions (tag);" + "INSERT INTO transactions_schema VALUES (" +
           std::to_string(kStoreSchemaVersion) + ");";
}

// The schema's version lives in a table of its own, one row; none yet in a new database.
bool EnsureSchema(PGconn* conn, std::string& error) {
    if (!Exec(conn, "BEGIN", "cannot begin", error)) {
        return false;
    }
    bool done =
        Exec(conn, kSchemaLock, "cannot lock the schema", error) &&
        Exec(conn, "CREATE TABLE IF NOT EXISTS transactions_schema (version integer NOT NULL)",
             "cannot create the schema's version table", error);
    if (done) {
        PGresult* result = PQexec(conn, "SELECT max(version) FROM transactions_schema");
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            error = Why(conn, "cannot read the schema version");
            done = false;
        } else {
            const int version = PQgetisnull(result, 0, 0) ? 0 : std::atoi(PQgetvalue(result, 0, 0));
            if (version > kStoreSchemaVersion) {
                error = "the database's schema version " + std::to_string(version) +
                        " is newer than this program's " + std::to_string(kStoreSchemaVersion);
                done = false;
            } else if (version < kStoreSchemaVersion) {
                done = Exec(conn, CreateSchema(), "cannot create the table", error);
            }
        }
        PQclear(result);
    }
    if (!done) {
        PGresult* rollback = PQexec(conn, "ROLLBACK");
        PQclear(rollback);
        return false;
    }
    return Exec(conn, "COMMIT", "cannot create the table", error);
}

std::string InsertStatement() {
    std::string sql =
        std::string("INSERT INTO transactions (") + store_schema::kInsertColumns + ") VALUES (";
    for (int i = 1; i <= store_schema::kInsertColumnCount; ++i) {
        sql += (i == 1 ? "$" : ", $") + std::to_string(i);
    }
    return sql + ") ON CONFLICT DO NOTHING";
}

} // namespace

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& uri, std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore);
    store->conn_ = PQconnectdb(uri.c_str());
    if (PQstatus(store->conn_) != CONNECTION_OK) {
        error = Why(store->conn_, "cannot connect");
        return nullptr;
    }
    // The server's notices (a table that exists already) are not the collector's output.
    PQsetNoticeProcessor(
        store->conn_, [](void*, const char*) {}, nullptr);
    if (!EnsureSchema(store->conn_, error)) {
        return nullptr;
    }
    return store;
}

PostgresStore::~PostgresStore() {
    PQfinish(conn_);
}

TransactionStore::Result PostgresStore::store(const StoredTransaction& row, std::string& error) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            error = Why(conn_, "cannot connect again");
            return Result::Failed;
        }
    }
    const std::string values[] = {row.reader,
                                  std::to_string(row.number),
                                  std::to_string(row.channel),
                                  std::to_string(row.event),
                                  row.text,
                                  row.tag ? std::to_string(*row.tag) : std::string(),
                                  std::to_string(row.year),
                                  std::to_string(row.month),
                                  std::to_string(row.day),
                                  std::to_string(row.hour),
                                  std::to_string(row.minute),
                                  std::to_string(row.second),
                                  row.time.value_or(std::string())};
    static_assert(sizeof(values) / sizeof(values[0]) == store_schema::kInsertColumnCount,
                  "one value a column");
    const char* params[store_schema::kInsertColumnCount];
    for (int i = 0; i < store_schema::kInsertColumnCount; ++i) {
        params[i] = values[i].c_str();
    }
    constexpr int kTag = 5;
    constexpr int kTime = 12;
    if (!row.tag) {
        params[kTag] = nullptr;
    }
    if (!row.time) {
        params[kTime] = nullptr;
    }
    static const std::string insert = InsertStatement();
    PGresult* result = PQexecParams(conn_, insert.c_str(), store_schema::kInsertColumnCount,
                                    nullptr, params, nullptr, nullptr, 0);
    Result outcome = Result::Failed;
    if (PQresultStatus(result) == PGRES_COMMAND_OK) {
        outcome = std::string(PQcmdTuples(result)) == "1" ? Result::Stored : Result::SeenAgain;
    } else {
        error = Why(conn_, "cannot store the row");
    }
    PQclear(result);
    return outcome;
}
