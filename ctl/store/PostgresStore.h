#pragma once

#include "ctl/store/LibPq.h"
#include "ctl/store/TransactionStore.h"

#include <memory>
#include <string>

// The table in a PostgreSQL database through libpq, loaded when the first store is opened. Each row
// is a transaction of its own, committed with the server's default synchronous commit. A connection
// that was lost is made again at the next try.
class PostgresStore : public TransactionStore {
public:
    // Reads the URI first: one libpq cannot read is Malformed in `failure`.
    static std::unique_ptr<PostgresStore> open(const std::string& uri, std::string& error,
                                               OpenFailure& failure);
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    Result store(const StoredTransaction& row, std::string& error) override;

private:
    explicit PostgresStore(const LibPq& pq) : pq_(&pq), conn_(nullptr, PqFinish{&pq}) {}

    const LibPq* pq_;
    PqConnection conn_;
};
