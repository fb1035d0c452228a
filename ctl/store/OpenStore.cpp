#include "store/PostgresStore.h"
#include "store/SqliteStore.h"
#include "store/TransactionStore.h"

std::unique_ptr<TransactionStore> OpenTransactionStore(const StoreTarget& target,
                                                       std::string& error, OpenFailure* failure) {
    OpenFailure why = OpenFailure::Unopened;
    std::unique_ptr<TransactionStore> store;
    switch (target.kind) {
    case StoreTarget::Kind::SqliteFile:
        store = SqliteStore::open(target.location, error);
        break;
    case StoreTarget::Kind::Postgres:
        store = PostgresStore::open(target.location, error, why);
        break;
    }
    if (!store && failure != nullptr) {
        *failure = why;
    }
    return store;
}
