#include "store/PostgresStore.h"

#include "store/LibPq.h"
#include "store/StoreSchema.h"

#include <cstdlib>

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

std::string Why(const LibPq& pq, PGconn* conn, const char* what) {
    return std::string(what) + ": " + FirstLine(pq.PQerrorMessage(conn));
}

// Runs a statement that returns no rows; false with the reason in `error`.
bool Exec(const LibPq& pq, PGconn* conn, const std::string& sql, const char* what,
          std::string& error) {
    PGresult* result = pq.PQexec(conn, sql.c_str());
    const bool done = pq.PQresultStatus(result) == PGRES_COMMAND_OK ||
                      pq.PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!done) {
        error = Why(pq, conn, what);
    }
    pq.PQclear(result);
    return done;
}

std::string CreateSchema() {
    return store_schema::CreateTable(store_schema::Dialect::Postgres) +
           "INSERT INTO transactions_schema VALUES (" + std::to_string(kStoreSchemaVersion) + ");";
}

// The schema's version lives in a table of its own, one row; none yet in a new database.
bool EnsureSchema(const LibPq& pq, PGconn* conn, std::string& error) {
    if (!Exec(pq, conn, "BEGIN", "cannot begin", error)) {
        return false;
    }
    bool done =
        Exec(pq, conn, kSchemaLock, "cannot lock the schema", error) &&
        Exec(pq, conn, "CREATE TABLE IF NOT EXISTS transactions_schema (version integer NOT NULL)",
             "cannot create the schema's version table", error);
    if (done) {
        PGresult* result = pq.PQexec(conn, "SELECT max(version) FROM transactions_schema");
        if (pq.PQresultStatus(result) != PGRES_TUPLES_OK) {
            error = Why(pq, conn, "cannot read the schema version");
            done = false;
        } else {
            const int version =
                pq.PQgetisnull(result, 0, 0) ? 0 : std::atoi(pq.PQgetvalue(result, 0, 0));
            if (version > kStoreSchemaVersion) {
                error = "the database's schema version " + std::to_string(version) +
                        " is newer than this program's " + std::to_string(kStoreSchemaVersion);
                done = false;
            } else if (version < kStoreSchemaVersion) {
                done = Exec(pq, conn, CreateSchema(), "cannot create the table", error);
            }
        }
        pq.PQclear(result);
    }
    if (!done) {
        PGresult* rollback = pq.PQexec(conn, "ROLLBACK");
        pq.PQclear(rollback);
        return false;
    }
    return Exec(pq, conn, "COMMIT", "cannot create the table", error);
}

// Whether libpq reads the URI, before any connection is tried; else the reason in `error`.
bool ReadsAsUri(const LibPq& pq, const std::string& uri, std::string& error) {
    char* why = nullptr;
    PQconninfoOption* options = pq.PQconninfoParse(uri.c_str(), &why);
    if (options == nullptr) {
        error = "not a PostgreSQL URI: " + FirstLine(why != nullptr ? why : "out of memory");
        pq.PQfreemem(why);
        return false;
    }
    pq.PQconninfoFree(options);
    return true;
}

} // namespace

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& uri, std::string& error,
                                                   OpenFailure& failure) {
    failure = OpenFailure::Unopened;
    const LibPq* loaded = LoadLibPq(error);
    if (loaded == nullptr) {
        return nullptr;
    }
    const LibPq& pq = *loaded;
    if (!ReadsAsUri(pq, uri, error)) {
        failure = OpenFailure::Malformed;
        return nullptr;
    }
    std::unique_ptr<PostgresStore> store(new PostgresStore(pq));
    store->conn_ = pq.PQconnectdb(uri.c_str());
    if (pq.PQstatus(store->conn_) != CONNECTION_OK) {
        error = Why(pq, store->conn_, "cannot connect");
        return nullptr;
    }
    // The server's notices (a table that exists already) are not the collector's output.
    pq.PQsetNoticeProcessor(
        store->conn_, [](void*, const char*) {}, nullptr);
    if (!EnsureSchema(pq, store->conn_, error)) {
        return nullptr;
    }
    return store;
}

PostgresStore::~PostgresStore() {
    pq_->PQfinish(conn_);
}

TransactionStore::Result PostgresStore::store(const StoredTransaction& row, std::string& error) {
    if (pq_->PQstatus(conn_) != CONNECTION_OK) {
        pq_->PQreset(conn_);
        if (pq_->PQstatus(conn_) != CONNECTION_OK) {
            error = Why(*pq_, conn_, "cannot connect again");
            return Result::Failed;
        }
    }
    // Text for every value, as libpq takes parameters; a null is a null pointer.
    std::string texts[store_schema::kColumnCount];
    const char* params[store_schema::kColumnCount];
    for (int i = 0; i < store_schema::kColumnCount; ++i) {
        const store_schema::Value value = store_schema::kColumns[i].value(row);
        texts[i] = value.kind == store_schema::Value::Kind::Integer ? std::to_string(value.integer)
                                                                    : value.text;
        params[i] = value.kind == store_schema::Value::Kind::Null ? nullptr : texts[i].c_str();
    }
    static const std::string insert =
        store_schema::InsertStatement(store_schema::Dialect::Postgres);
    PGresult* result = pq_->PQexecParams(conn_, insert.c_str(), store_schema::kColumnCount, nullptr,
                                         params, nullptr, nullptr, 0);
    Result outcome = Result::Failed;
    if (pq_->PQresultStatus(result) == PGRES_COMMAND_OK) {
        outcome = std::string(pq_->PQcmdTuples(result)) == "1" ? Result::Stored : Result::SeenAgain;
    } else {
        error = Why(*pq_, conn_, "cannot store the row");
    }
    pq_->PQclear(result);
    return outcome;
}
