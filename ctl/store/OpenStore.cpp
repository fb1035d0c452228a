/*
 * Opens the kind of store the target names and returns it, or null with a reason in `error`.
 */
#include "ctl/store/SqliteStore.h"
#if ZELKOR_STORE_POSTGRES
#include "ctl/store/PostgresStore.h"
#endif
#include "ctl/store/TransactionStore.h"

std::unique_ptr<TransactionStore> OpenTransactionStore(const StoreTarget& target,
                                                       std::string& error, OpenFailure* failure) {
    // SqliteStore::open reports no kind of failure, so a SQLite file that fails is Unopened; only
    // the PostgreSQL branch can change this.
    OpenFailure why = OpenFailure::Unopened;
    std::unique_ptr<TransactionStore> store;
    switch (target.kind) {
    case StoreTarget::Kind::SqliteFile:
        store = SqliteStore::open(target.location, error);
        break;
    case StoreTarget::Kind::Postgres:
#if ZELKOR_STORE_POSTGRES
        store = PostgresStore::open(target.location, error, why);
#else
        // Refused when parsed; reached only by a target made by hand.
        error = "this build of zelkor-ctl keeps no PostgreSQL store";
        why = OpenFailure::Malformed;
#endif
        break;
    }
    // `failure` may be null, and is left untouched when the store opens.
    if (!store && failure != nullptr) {
        *failure = why;
    }
    return store;
}
