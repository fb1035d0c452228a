#include "ctl/store/PostgresStore.h"

#include "ctl/store/LibPq.h"
#include "ctl/store/StoreSchema.h"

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

// Runs `sql`; its result is freed when the handle goes.
PqResult Run(const LibPq& pq, PGconn* conn, const std::string& sql) {
    return PqResult(pq.PQexec(conn, sql.c_str()), PqClear{&pq});
}

// Runs a statement that returns no rows; false with the reason in `error`.
bool Exec(const LibPq& pq, PGconn* conn, const std::string& sql, const char* what,
          std::string& error) {
    const PqResult result = Run(pq, conn, sql);
    const bool done = pq.PQresultStatus(result.get()) == PGRES_COMMAND_OK ||
                      pq.PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    if (!done) {
        error = Why(pq, conn, what);
    }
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
        const PqResult result = Run(pq, conn, "SELECT max(version) FROM transactions_schema");
        if (pq.PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            error = Why(pq, conn, "cannot read the schema version");
            done = false;
        } else {
            const int version = pq.PQgetisnull(result.get(), 0, 0)
                                    ? 0
                                    : std::atoi(pq.PQgetvalue(result.get(), 0, 0));
            if (version > kStoreSchemaVersion) {
                error = "the database's schema version " + std::to_string(version) +
                        " is newer than this program's " + std::to_string(kStoreSchemaVersion);
                done = false;
            } else if (version < kStoreSchemaVersion) {
                done = Exec(pq, conn, CreateSchema(), "cannot create the table", error);
            }
        }
    }
    if (!done) {
        Run(pq, conn, "ROLLBACK");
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
    store->conn_.reset(pq.PQconnectdb(uri.c_str()));
    PGconn* conn = store->conn_.get();
    if (pq.PQstatus(conn) != CONNECTION_OK) {
        error = Why(pq, conn, "cannot connect");
        return nullptr;
    }
    // The server's notices (a table that exists already) are not the collector's output.
    pq.PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    if (!EnsureSchema(pq, conn, error)) {
        return nullptr;
    }
    return store;
}

TransactionStore::Result PostgresStore::store(const StoredTransaction& row, std::string& error) {
    PGconn* conn = conn_.get();
    if (pq_->PQstatus(conn) != CONNECTION_OK) {
        pq_->PQreset(conn);
        if (pq_->PQstatus(conn) != CONNECTION_OK) {
            error = Why(*pq_, conn, "cannot connect again");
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
    const PqResult result(pq_->PQexecParams(conn, insert.c_str(), store_schema::kColumnCount,
                                            nullptr, params, nullptr, nullptr, 0),
                          PqClear{pq_});
    if (pq_->PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        error = Why(*pq_, conn, "cannot store the row");
        return Result::Failed;
    }
    return std::string(pq_->PQcmdTuples(result.get())) == "1" ? Result::Stored : Result::SeenAgain;
}
