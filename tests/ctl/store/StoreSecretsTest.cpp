// The store's target and its secret out of sight: the target also from ZELKOR_STORE, a URI
// with a password refused on the command line (which every local user can read), a new SQLite
// file readable by its owner only.
#include "Collectors.h"
#include "StoreContents.h"
#include "testsupport/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelkor::storetest {
namespace {

using ctltest::CtlResult;
using ctltest::EmulatorProcess;
using ctltest::RunCtl;

// One URI that carries a password; `name` becomes the suffix of the test's name, so it may hold
// only letters, digits and underscores.
struct PasswordCase {
    const char* name;
    const char* uri;
};

class PasswordOnTheCommandLineTest : public ::testing::TestWithParam<PasswordCase> {};

// The refusal has to come before any work: the emulator must have counted no request by the time
// the program has ended.
TEST_P(PasswordOnTheCommandLineTest, IsAUsageErrorThatSaysWhereItBelongsAndNothingIsSent) {
    EmulatorProcess emulator("127.0.0.136", {"--rate", "0"});
    const CtlResult result = RunCtl(
        Join(ctltest::Addresses(emulator), {"audit", "--store", GetParam().uri}), emulator.port());
    EXPECT_EQ(result.status, kUsage);
    // A fatal check: the searches below are meant for a single line of error, and the whole text
    // is printed if there are more.
    ASSERT_EQ(ctltest::Lines(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("zelkor-ctl: --store: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("PGPASSFILE"), std::string::npos) << result.err;
    // Both URIs carry the same password, so this one search shows for either of them that the
    // message does not repeat it.
    EXPECT_EQ(result.err.find("secret"), std::string::npos) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

// A PostgreSQL URI can hold a password in two places, before the host or among the parameters
// after the question mark, and each needs its own case.
INSTANTIATE_TEST_SUITE_P(
    Uris, PasswordOnTheCommandLineTest,
    ::testing::Values(PasswordCase{"in_the_user_part", "postgresql://zelkor:secret@/postgres"},
                      PasswordCase{"as_a_parameter", "postgresql:///postgres?password=secret"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreEnvironmentTest, ZelkorStoreNamesTheTargetWhenStoreIsNotGiven) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    EmulatorProcess emulator("127.0.0.136", {"--rate", "0"});
    const CtlResult result = RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--quiet"}),
                                    emulator.port(), {{"ZELKOR_STORE", target}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // The emulator's final counts say how many transactions it handed over. With 3 of them the
    // file must hold exactly 1, 2, 3: a gap, a repeat or an extra number fails.
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(emulator.stop())));
}

TEST(StoreEnvironmentTest, StoreOnTheCommandLineComesFirst) {
    TempFolder folder;
    const std::string given = folder.file("given.db");
    EmulatorProcess emulator("127.0.0.136", {"--rate", "0"});
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", given}), emulator.port(),
               {{"ZELKOR_STORE", folder.file("environment.db")}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(StoredNumbers(given, emulator.address()), OneTo(HandedOver(emulator.stop())));
    // The file named by the environment must not even exist, which shows that it was not opened
    // and then left empty.
    EXPECT_NE(::access(folder.file("environment.db").c_str(), F_OK), 0);
}

TEST(StoreEnvironmentTest, APasswordInTheEnvironmentIsTakenAsAnyUri) {
    // The environment is the owner's alone (/proc/PID/environ): no refusal there, and a server
    // that is not running ends the run as any store that cannot be opened.
    TempFolder folder;
    EmulatorProcess emulator("127.0.0.136", {"--rate", "0"});
    // libpq takes a host that begins with a slash as the folder of a Unix socket. The fresh folder
    // has no socket in it, so the connection fails at once and without any network.
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--quiet"}), emulator.port(),
               {{"ZELKOR_STORE", "postgresql://zelkor:secret@/postgres?host=" + folder.path()}});
    EXPECT_EQ(result.status, kStoreFailed) << result.err;
    EXPECT_EQ(emulator.stop().at("requests"), "0");
}

// The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
// type. A file that is missing gives 0, which matches neither expected mode, so the comparison
// fails.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct ModeCase {
    const char* name;
    mode_t before; // 0: no file yet
    mode_t after;
};

class SqliteFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SqliteFileModeTest, ANewFileIsTheOwnersAloneAndAnOldOneKeepsItsMode) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    if (GetParam().before != 0) {
        ::close(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, GetParam().before));
        // open() takes the process's umask off the mode it is given, so chmod sets the exact bits:
        // under a umask of 077, 0640 would have become 0600 and the case would start from the
        // wrong mode.
        ASSERT_EQ(::chmod(target.c_str(), GetParam().before), 0);
    }
    EmulatorProcess emulator("127.0.0.136", {"--rate", "0"});
    // A umask that would leave the file readable to all, as many shells have.
    const mode_t umask = ::umask(022);
    // The umask belongs to the whole process, so it is put back right after the run and does not
    // reach later tests. Under 022 a file created with 0666 would end up as 0644, which the case
    // for a new file would catch.
    const CtlResult result =
        RunCtl(Join(ctltest::Addresses(emulator), {"audit", "--store", target}), emulator.port());
    ::umask(umask);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ModeOf(target), GetParam().after) << std::oct << ModeOf(target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(emulator.stop())));
}

// The second case starts with the group's read bit set and must end with it, so tightening a file
// that was already there fails the test.
INSTANTIATE_TEST_SUITE_P(Files, SqliteFileModeTest,
                         ::testing::Values(ModeCase{"new", 0, 0600},
                                           ModeCase{"existing_for_a_group", 0640, 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelkor::storetest
