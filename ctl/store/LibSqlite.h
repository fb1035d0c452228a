#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

// SQLite's functions, loaded on first use (store/RunTimeLibrary.h): a run that keeps nothing,
// such as a drain to the terminal, starts without it.
#define ZELKOR_SQLITE_FUNCTIONS(X)                                                                 \
    X(sqlite3_bind_int64)                                                                          \
    X(sqlite3_bind_null)                                                                           \
    X(sqlite3_bind_text)                                                                           \
    X(sqlite3_busy_timeout)                                                                        \
    X(sqlite3_changes)                                                                             \
    X(sqlite3_clear_bindings)                                                                      \
    X(sqlite3_close)                                                                               \
    X(sqlite3_column_int)                                                                          \
    X(sqlite3_column_text)                                                                         \
    X(sqlite3_errmsg)                                                                              \
    X(sqlite3_exec)                                                                                \
    X(sqlite3_extended_result_codes)                                                               \
    X(sqlite3_finalize)                                                                            \
    X(sqlite3_open_v2)                                                                             \
    X(sqlite3_prepare_v2)                                                                          \
    X(sqlite3_reset)                                                                               \
    X(sqlite3_step)

struct LibSqlite {
#define ZELKOR_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
    ZELKOR_SQLITE_FUNCTIONS(ZELKOR_SQLITE_POINTER)
#undef ZELKOR_SQLITE_POINTER
};

// A connection and a statement that close themselves, through the table they were opened with,
// however their scope is left. A statement goes before its connection: SQLite does not close a
// connection that still has one.
struct SqliteClose {
    const LibSqlite* sq;
    void operator()(sqlite3* db) const { sq->sqlite3_close(db); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteClose>;

struct SqliteFinalize {
    const LibSqlite* sq;
    void operator()(sqlite3_stmt* statement) const { sq->sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// The file loaded, as the run-time linker is asked for it.
constexpr const char* kLibSqliteFile = "libsqlite3.so.0";

// SQLite's functions, every one found; null when the library or one of its functions cannot be
// loaded, with a one-line reason naming the file in `why`. Loaded once, by the first call; the
// answer of that call holds for the whole run.
const LibSqlite* LoadLibSqlite(std::string& why);
