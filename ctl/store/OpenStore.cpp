#include "store/PostgresStore.h"
#include "store/SqliteStore.h"
#include "store/TransactionStore.h"

std::unique_ptr<TransactionStore> OpenTransactionStore(const StoreTarget& target,
                                                       std::string& error) {
    switch (target.kind) {
    case StoreTarget::Kind::SqliteFile:
        return SqliteStore::open(target.location, error);
    case StoreTarget::Kind::Postgres:
        return PostgresStore::open(target.location, error);
    }
    return nullptr;
}
