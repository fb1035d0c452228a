// The store where neither SQLite nor the PostgreSQL client library is at hand (the Windows build):
// --store is refused as given, before anything is asked of the reader.
#include "store/StoreTarget.h"
#include "store/TransactionStore.h"

std::optional<StoreTarget> ParseStoreTarget(const std::string&, std::string& why) {
    why = "this build of zelkor-ctl keeps no store (it has neither SQLite nor PostgreSQL)";
    return std::nullopt;
}

std::unique_ptr<TransactionStore> OpenTransactionStore(const StoreTarget&, std::string& error,
                                                       OpenFailure*) {
    error = "this build of zelkor-ctl keeps no store";
    return nullptr;
}
