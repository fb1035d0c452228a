#pragma once

#include "ctl/store/StoreTarget.h"
#include "ctl/store/StoredTransaction.h"

#include <memory>
#include <string>

// The table `transactions` in a SQLite file or a PostgreSQL database. Each row is committed
// durably on its own before store() returns, so the collector may acknowledge it with its next
// ask. A row is recognised when it comes again (after a crash, before its acknowledgement) by
// its unique key: the reader, number, channel, event, date and time fields and tag; it is then
// not stored twice.
class TransactionStore {
public:
    enum class Result {
        Stored,    // committed now
        SeenAgain, // already there: nothing written
        Failed     // not stored; the reason in `error`, and a later try may work
    };

    virtual ~TransactionStore() = default;
    virtual Result store(const StoredTransaction& row, std::string& error) = 0;
};

// The version of the table's schema that this program writes and reads. A later change of the
// schema raises it and migrates older stores when it opens them.
constexpr int kStoreSchemaVersion = 1;

// Why a target was not opened: it could not be reached or written (a read-only folder, a server
// that does not answer, libpq that cannot be loaded, a schema newer than this program's), or it
// names nothing (a URI libpq cannot read).
enum class OpenFailure { Unopened, Malformed };

// Opens the target and creates the table when missing; null with a one-line reason in `error`,
// and why in `failure` when given.
std::unique_ptr<TransactionStore>
OpenTransactionStore(const StoreTarget& target, std::string& error, OpenFailure* failure = nullptr);
