// A postgresql:// target is only read when it is opened: parsing one loads no libpq. Its own
// program, linked without libpq, so that nothing else has loaded it first.
#include "ctl/store/LibPq.h"
#include "ctl/store/StoreTarget.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

bool LibPqLoaded() {
    // Finds the library only when the process has it already; never loads it.
    void* handle = dlopen(kLibPqFile, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

TEST(StoreTargetTest, ParsingAPostgresTargetLoadsNoLibPq) {
    ASSERT_FALSE(LibPqLoaded()) << "libpq was loaded before any target was parsed";
    const char* const targets[] = {
        "postgresql://127.0.0.1:5432/zelkor",
        "postgres://collector@127.0.0.1/zelkor?connect_timeout=2",
        "postgresql:///zelkor?host=/run/postgresql",
        "postgresql://[::1",
    };
    for (const char* text : targets) {
        SCOPED_TRACE(text);
        std::string why;
        const auto target = ParseStoreTarget(text, why);
        ASSERT_TRUE(target.has_value()) << why;
        EXPECT_EQ(target->kind, StoreTarget::Kind::Postgres);
        EXPECT_FALSE(LibPqLoaded());
    }
    // The check sees a load: opening a target loads the library this way.
    std::string why;
    ASSERT_NE(LoadLibPq(why), nullptr) << why;
    EXPECT_TRUE(LibPqLoaded());
}

} // namespace
