#include "ctl/store/SqliteStore.h"

#include "ctl/store/LibSqlite.h"
#include "ctl/store/StoreSchema.h"

#include <algorithm>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string Why(const LibSqlite& sq, sqlite3* db, const char* what) {
    return std::string(what) + ": " + (db != nullptr ? sq.sqlite3_errmsg(db) : "out of memory");
}

bool Exec(const LibSqlite& sq, sqlite3* db, const std::string& sql, const char* what,
          std::string& error) {
    if (sq.sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = Why(sq, db, what);
        return false;
    }
    return true;
}

// The statement for `sql`, and SQLite's answer in `prepared`; a failed one may be null.
SqliteStatement Prepare(const LibSqlite& sq, sqlite3* db, const char* sql, int& prepared) {
    sqlite3_stmt* statement = nullptr;
    prepared = sq.sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return SqliteStatement(statement, SqliteFinalize{&sq});
}

// PRAGMA user_version, or -1 on failure.
int UserVersion(const LibSqlite& sq, sqlite3* db) {
    int prepared = SQLITE_OK;
    const SqliteStatement statement = Prepare(sq, db, "PRAGMA user_version", prepared);
    if (prepared != SQLITE_OK || sq.sqlite3_step(statement.get()) != SQLITE_ROW) {
        return -1;
    }
    return sq.sqlite3_column_int(statement.get(), 0);
}

std::string CreateSchema() {
    return store_schema::CreateTable(store_schema::Dialect::Sqlite) +
           "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion) + ";";
}

// Binds one column's value to its parameter (numbered from 1); SQLITE_OK or the failure.
int Bind(const LibSqlite& sq, sqlite3_stmt* statement, int parameter,
         const store_schema::Value& value) {
    switch (value.kind) {
    case store_schema::Value::Kind::Integer:
        return sq.sqlite3_bind_int64(statement, parameter, value.integer);
    case store_schema::Value::Kind::Text:
        return sq.sqlite3_bind_text(statement, parameter, value.text.c_str(),
                                    static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
    case store_schema::Value::Kind::Null:
        break;
    }
    return sq.sqlite3_bind_null(statement, parameter);
}

// Creates the table in a new file, leaves a current one as it is, refuses a newer one. One
// collector at a time creates: the others wait on the write lock and then find the table made.
// How often the schema's lock is asked for, a busy time-out each, before the open fails.
constexpr int kSchemaLockTries = 15;

bool EnsureSchema(const LibSqlite& sq, sqlite3* db, std::string& error) {
    // A current file needs no write lock: a collector starts while others write. A file that
    // another collector is making, or that busy writers hold past the busy time-out, is looked at
    // again: once it is current, no lock is needed.
    for (int tries = 1;; ++tries) {
        if (UserVersion(sq, db) == kStoreSchemaVersion) {
            return true;
        }
        const int begun = sq.sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (begun == SQLITE_OK) {
            break;
        }
        if ((begun & 0xFF) != SQLITE_BUSY || tries == kSchemaLockTries) {
            error = Why(sq, db, "cannot lock the file to check its table");
            return false;
        }
    }
    const int version = UserVersion(sq, db);
    bool done = true;
    if (version < 0) {
        error = Why(sq, db, "cannot read the schema version");
        done = false;
    } else if (version > kStoreSchemaVersion) {
        error = "the file's schema version " + std::to_string(version) +
                " is newer than this program's " + std::to_string(kStoreSchemaVersion);
        done = false;
    } else if (version < kStoreSchemaVersion) {
        done = Exec(sq, db, CreateSchema(), "cannot create the table", error);
    }
    if (!done) {
        sq.sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return Exec(sq, db, "COMMIT", "cannot create the table", error);
}

// Asks once for write-ahead-log mode: SQLite's answer, and in `wal` whether the file is in it.
// The statement is finalised on return, before a pause or the reading of the connection's error.
int AskForWal(const LibSqlite& sq, sqlite3* db, bool& wal) {
    int answer = SQLITE_OK;
    const SqliteStatement statement = Prepare(sq, db, "PRAGMA journal_mode=WAL", answer);
    wal = false;
    if (answer == SQLITE_OK) {
        answer = sq.sqlite3_step(statement.get());
        const auto* mode =
            answer == SQLITE_ROW
                ? reinterpret_cast<const char*>(sq.sqlite3_column_text(statement.get(), 0))
                : nullptr;
        wal = mode != nullptr && std::string(mode) == "wal";
    }
    return answer;
}

// Puts the file in write-ahead-log mode; false when it cannot be. Switching a new file takes its
// write lock on top of a read lock, and SQLite answers "locked" at once rather than wait on such
// an upgrade (two of them would wait on each other): a collector that starts beside another one
// switching the same new file would fail. So a busy answer is tried again, for as long as the
// schema's lock is waited for.
bool SwitchToWal(const LibSqlite& sq, sqlite3* db) {
    const auto giveUp =
        std::chrono::steady_clock::now() + kSchemaLockTries * SqliteStore::kBusyTimeout;
    std::chrono::milliseconds pause{5};
    for (;;) {
        bool wal = false;
        const int stepped = AskForWal(sq, db, wal);
        if (wal) {
            return true;
        }
        if ((stepped & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds{100});
    }
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    // Before anything is made: without the library no file is left behind.
    const LibSqlite* loaded = LoadLibSqlite(error);
    if (loaded == nullptr) {
        return nullptr;
    }
    const LibSqlite& sq = *loaded;
    // The file records who passed which door when: a new one is made for its owner only
    // (SQLite would take 0644 less the umask), and its -wal and -shm take the same mode. An
    // existing file keeps its mode; any failure here is left to SQLite's open to report. (On
    // Windows a new file takes its folder's access list, the user's own in a profile.)
#ifndef _WIN32
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        ::close(created);
    }
#endif
    std::unique_ptr<SqliteStore> store(new SqliteStore(sq));
    sqlite3* db = nullptr;
    // A connection comes back also when the open fails, to tell why; the store closes it.
    const int opened = sq.sqlite3_open_v2(
        path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
        nullptr);
    store->db_.reset(db);
    if (opened != SQLITE_OK) {
        error = Why(sq, db, ("cannot open " + path).c_str());
        return nullptr;
    }
    sq.sqlite3_extended_result_codes(db, 1);
    sq.sqlite3_busy_timeout(db, static_cast<int>(kBusyTimeout.count()));
    // WAL first: it needs the folder writable for its side files, which shows a read-only
    // folder at once rather than at the first row.
    if (!SwitchToWal(sq, db)) {
        error = Why(sq, db, ("cannot write " + path).c_str());
        return nullptr;
    }
    if (!Exec(sq, db, "PRAGMA synchronous=FULL", "cannot set synchronous=FULL", error) ||
        !EnsureSchema(sq, db, error) || !store->prepare(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return store;
}

bool SqliteStore::prepare(std::string& error) {
    const std::string sql = store_schema::InsertStatement(store_schema::Dialect::Sqlite);
    int prepared = SQLITE_OK;
    insert_ = Prepare(*sq_, db_.get(), sql.c_str(), prepared);
    if (prepared != SQLITE_OK) {
        error = Why(*sq_, db_.get(), "cannot prepare the insert");
        return false;
    }
    return true;
}

TransactionStore::Result SqliteStore::store(const StoredTransaction& row, std::string& error) {
    sqlite3* db = db_.get();
    sqlite3_stmt* insert = insert_.get();
    sq_->sqlite3_reset(insert);
    sq_->sqlite3_clear_bindings(insert);
    for (int i = 0; i < store_schema::kColumnCount; ++i) {
        const store_schema::Column& column = store_schema::kColumns[i];
        if (Bind(*sq_, insert, i + 1, column.value(row)) != SQLITE_OK) {
            error = Why(*sq_, db, (std::string("cannot bind the column ") + column.name).c_str());
            return Result::Failed;
        }
    }
    // In autocommit the step is the commit: SQLITE_DONE comes only once the log is synced.
    const int stepped = sq_->sqlite3_step(insert);
    if (stepped != SQLITE_DONE) {
        error = Why(*sq_, db, "cannot store the row");
        sq_->sqlite3_reset(insert);
        return Result::Failed;
    }
    return sq_->sqlite3_changes(db) == 1 ? Result::Stored : Result::SeenAgain;
}
