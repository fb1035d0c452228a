#pragma once

#include "ctl/store/LibSqlite.h"
#include "ctl/store/TransactionStore.h"

#include <chrono>
#include <memory>
#include <string>

// The table in a SQLite file: write-ahead log, so that several collectors write one file and
// readers never wait; synchronous=FULL, so a commit that returned survives a power cut; a busy
// time-out, so a collector waits its turn instead of failing at once.
class SqliteStore : public TransactionStore {
public:
    // How long a write waits for another collector's before it fails (and is retried).
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Result store(const StoredTransaction& row, std::string& error) override;

private:
    explicit SqliteStore(const LibSqlite& sq)
        : sq_(&sq), db_(nullptr, SqliteClose{&sq}), insert_(nullptr, SqliteFinalize{&sq}) {}
    bool prepare(std::string& error);

    const LibSqlite* sq_;
    SqliteConnection db_;
    // After the connection: finalised before it is closed.
    SqliteStatement insert_;
};
