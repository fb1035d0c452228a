/*
 * Runs SQL against a store's target and hands the rows back as text, so that tests can compare
 * what was stored with literal values. Query picks the client by the target's prefix: a PostgreSQL
 * URI goes to libpq, anything else is taken as the path of a SQLite file. Each call opens its own
 * connection and closes it before returning, so calls share no state. An error from either client
 * is thrown as std::runtime_error with its message.
 */
#include "StoreContents.h"

#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace zelkor::storetest {
namespace {

bool IsPostgres(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

Rows QuerySqlite(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(nullptr, sqlite3_close);
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database that
    // would look like a store without rows.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and it still has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    owner.reset(db);
    sqlite3_busy_timeout(db, 10000);
    Rows rows;
    const char* next = sql.c_str();
    // Each prepare moves `next` past the statement it compiled, so several statements in one
    // string run in turn and their rows end up in one list.
    while (*next != '\0') {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &statement, &next) != SQLITE_OK) {
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
        if (statement == nullptr) {
            break; // only blanks were left
        }
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<Cell> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                // A null pointer is SQL null; an empty text comes as a pointer to "" and stays a
                // Cell that holds a value.
                row.push_back(text != nullptr ? Cell(text) : std::nullopt);
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        if (stepped != SQLITE_DONE) {
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
        }
    }
    return rows;
}

Rows QueryPostgres(const std::string& uri, const std::string& sql) {
    std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(uri.c_str()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(conn.get()));
    }
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(conn.get(), sql.c_str()), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // A statement without a result set, such as UPDATE, ends in PGRES_COMMAND_OK and has no
    // tuples, so the loop below returns empty Rows.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(conn.get()));
    }
    Rows rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        std::vector<Cell> row;
        for (int c = 0; c < PQnfields(result.get()); ++c) {
            // PQgetvalue gives an empty string for null as well, so only PQgetisnull can tell the
            // two apart.
            row.push_back(PQgetisnull(result.get(), r, c) ? std::nullopt
                                                          : Cell(PQgetvalue(result.get(), r, c)));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

Rows Query(const std::string& target, const std::string& sql) {
    return IsPostgres(target) ? QueryPostgres(target, sql) : QuerySqlite(target, sql);
}

void Execute(const std::string& target, const std::string& sql) {
    Query(target, sql);
}

std::vector<long long> StoredNumbers(const std::string& target, const std::string& reader) {
    // The reader's address is ours, a dotted text: no quoting needed beyond the quotes.
    std::vector<long long> numbers;
    for (const auto& row : Query(target, "SELECT number FROM transactions WHERE reader = '" +
                                             reader + "' ORDER BY number")) {
        numbers.push_back(std::stoll(row.at(0).value()));
    }
    return numbers;
}

std::vector<long long> OneTo(long long n) {
    std::vector<long long> numbers;
    for (long long i = 1; i <= n; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

} // namespace zelkor::storetest
