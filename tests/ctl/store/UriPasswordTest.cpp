#include "ctl/store/UriPassword.h"

#include <gtest/gtest.h>

namespace {

struct UriCase {
    const char* uri;
    bool carriesPassword;
};

class UriPasswordTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(UriPasswordTest, IsFoundWhereverLibpqWouldTakeIt) {
    EXPECT_EQ(UriCarriesPassword(GetParam().uri), GetParam().carriesPassword) << GetParam().uri;
}

INSTANTIATE_TEST_SUITE_P(
    Uris, UriPasswordTest,
    ::testing::Values(UriCase{"postgresql://collector:secret@db.example/zelkor", true},
                      UriCase{"postgres://collector:@db.example/zelkor", true},
                      UriCase{"postgresql://db.example/zelkor?password=secret", true},
                      UriCase{"postgresql:///zelkor?host=/run/pg&password=secret", true},
                      UriCase{"postgresql:///zelkor?pass%77ord=secret", true},
                      UriCase{"postgresql://collector@db.example/zelkor", false},
                      UriCase{"postgresql://db.example:5432/zelkor", false},
                      UriCase{"postgresql://collector@db.example:5432/zelkor", false},
                      UriCase{"postgresql:///zelkor?host=/run/pg&user=collector", false},
                      UriCase{"postgresql:///zelkor?passfile=/etc/zelkor/pgpass", false},
                      UriCase{"postgresql://db.example/a:b@c", false},
                      UriCase{"/var/lib/zelkor-audit/audit.db", false}));

} // namespace
