#pragma once

#include "testsupport/PostgresServer.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace zelkor::storetest {

// A collector's test run once for each database: with the parameter true against a PostgreSQL
// server of the test's own, with false against a SQLite file in a folder of its own. target_ is
// what --store takes.
class EachDatabaseTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            server_ = std::make_unique<PostgresServer>();
            target_ = server_->uri();
        } else {
            target_ = folder_.file("audit.db");
        }
    }

    TempFolder folder_;
    std::unique_ptr<PostgresServer> server_;
    std::string target_;
};

} // namespace zelkor::storetest
