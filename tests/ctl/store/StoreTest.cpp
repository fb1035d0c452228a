// The store library against real SQLite files and a throwaway PostgreSQL server.
#include "StoreContents.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempFolder.h"

#include "ctl/store/SqliteStore.h"
#include "ctl/store/StoreRetry.h"
#include "ctl/store/StoreSchema.h"
#include "ctl/store/StoreTarget.h"
#include "ctl/store/TransactionStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelkor::storetest {
namespace {

using namespace std::chrono_literals;
using Result = TransactionStore::Result;

// Only the number and the tag vary; the rest is fixed, so two calls with the same arguments
// describe the same record. `when` and `time` name the same moment, once as fields and once as ISO
// text.
StoredTransaction Row(std::uint16_t number, std::optional<std::uint32_t> tag = std::nullopt) {
    StoredTransaction row;
    row.reader = "127.0.0.140";
    row.number = number;
    row.channel = 2;
    row.event = 0x3003;
    row.text = "Gate is on";
    row.tag = tag;
    row.when = {2024, 5, 7, 9, 5, 3};
    row.time = "2024-05-07T09:05:03";
    return row;
}

// ---- Target parsing -------------------------------------------------------------------------

struct TargetCase {
    const char* name;
    const char* text;
    std::optional<StoreTarget::Kind> kind; // none: malformed
};

class TargetTest : public ::testing::TestWithParam<TargetCase> {};

// A text that is refused must leave its reason in `why`, on a single line.
TEST_P(TargetTest, NamesItsKindOrIsMalformed) {
    std::string why;
    const std::optional<StoreTarget> target = ParseStoreTarget(GetParam().text, why);
    // Fatal, because the branch below reads the expected kind, which is there only if both sides
    // agree that the text is well formed.
    ASSERT_EQ(target.has_value(), GetParam().kind.has_value()) << why;
    if (target) {
        EXPECT_EQ(target->kind, *GetParam().kind);
        // The location is the whole text, scheme included, not just the part after it.
        EXPECT_EQ(target->location, GetParam().text);
    } else {
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetTest,
    ::testing::Values(
        TargetCase{"relative_file", "audit.db", StoreTarget::Kind::SqliteFile},
        TargetCase{"absolute_file", "/var/lib/zelkor/audit.db", StoreTarget::Kind::SqliteFile},
        TargetCase{"file_with_colon", "./a:b.db", StoreTarget::Kind::SqliteFile},
        TargetCase{"postgresql_uri", "postgresql://collector@db.example/audit",
                   StoreTarget::Kind::Postgres},
        TargetCase{"postgres_uri", "postgres:///audit?host=/run/postgresql",
                   StoreTarget::Kind::Postgres},
        TargetCase{"empty", "", std::nullopt},
        TargetCase{"other_scheme", "mysql://db/audit", std::nullopt},
        // Taken unread: libpq reads it when it is opened.
        TargetCase{"unread_uri", "postgresql://[::1/audit", StoreTarget::Kind::Postgres}),
    [](const auto& info) { return std::string(info.param.name); });

class MalformedUriTest : public ::testing::TestWithParam<const char*> {};

// Parsing lets such a URI through, so the target is built by hand here and the refusal is expected
// from opening it.
TEST_P(MalformedUriTest, IsRefusedAsMalformedWhenOpened) {
    std::string error;
    // Starts as the other kind of failure, so the check for Malformed passes only if opening has
    // really set it.
    OpenFailure failure = OpenFailure::Unopened;
    EXPECT_EQ(
        OpenTransactionStore(StoreTarget{StoreTarget::Kind::Postgres, GetParam()}, error, &failure),
        nullptr);
    EXPECT_EQ(failure, OpenFailure::Malformed);
    EXPECT_EQ(error.rfind("not a PostgreSQL URI: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Three ways for libpq to reject a URI: an IPv6 address whose bracket is not closed, a parameter
// it does not know, and a percent sign without two hex digits after it.
INSTANTIATE_TEST_SUITE_P(Uris, MalformedUriTest,
                         ::testing::Values("postgresql://[::1/audit",
                                           "postgresql:///audit?nosuchparameter=1",
                                           "postgresql://host/audit%zz"));

// ---- Backoff --------------------------------------------------------------------------------

TEST(RetryBackoffTest, DoublesUpToItsLongestPauseAndStopsAtTheLimit) {
    // The arguments are the limit, the first pause and the longest pause. The doubling pauses add
    // up to 3100 ms, four of 2000 ms bring that to 11100 ms, and 900 ms are left to the limit.
    RetryBackoff backoff(std::chrono::seconds(12), 100ms, 2000ms);
    std::vector<long long> pauses;
    std::chrono::milliseconds elapsed{0};
    // The caller passes in the time gone by, so the test adds up the pauses itself and neither
    // sleeps nor depends on a clock.
    while (const auto pause = backoff.next(elapsed)) {
        pauses.push_back(pause->count());
        elapsed += *pause;
    }
    // The last pause is cut so that the last try falls at 12 s exactly.
    EXPECT_EQ(pauses,
              (std::vector<long long>{100, 200, 400, 800, 1600, 2000, 2000, 2000, 2000, 900}));
    EXPECT_EQ(elapsed, 12000ms);
}

// The limit itself counts as over: at 1000 ms of 1 s there is no pause left, and none at a later
// time either.
TEST(RetryBackoffTest, NothingLeftOnceTheTimeIsUp) {
    RetryBackoff backoff(std::chrono::seconds(1));
    EXPECT_FALSE(backoff.next(1000ms));
    EXPECT_FALSE(backoff.next(5000ms));
}

// ---- Both databases -------------------------------------------------------------------------

// A SQLite file in a folder of its own, or a database on a server of its own.
class StoreTest : public ::testing::TestWithParam<StoreTarget::Kind> {
protected:
    // Runs before each test, so each one starts with an empty database and can count its rows
    // exactly.
    void SetUp() override {
        if (GetParam() == StoreTarget::Kind::Postgres) {
            server_ = std::make_unique<PostgresServer>();
            target_ = server_->uri();
        } else {
            target_ = folder_.file("audit.db");
        }
    }
    // Each call makes a new connection to the same target, which lets a test play a second
    // collector or a restart. A failure is recorded here but does not end the test, so callers
    // check for null before they use the store.
    std::unique_ptr<TransactionStore> open() {
        std::string error;
        auto store = OpenTransactionStore(StoreTarget{GetParam(), target_}, error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
    // Reports a failed write with the store's own message; the caller then only has to tell Stored
    // from SeenAgain.
    Result store(TransactionStore& store, const StoredTransaction& row) {
        std::string error;
        const Result result = store.store(row, error);
        EXPECT_NE(result, Result::Failed) << error;
        return result;
    }

    TempFolder folder_;
    // Stays null in the SQLite runs, which therefore start no server.
    std::unique_ptr<PostgresServer> server_;
    std::string target_;
};

TEST_P(StoreTest, KeepsEveryColumnWithNullsForNoTagAndNoTime) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    // A reading that no calendar has: 29 February 2023 at hour 123. It has no ISO time, but its
    // fields must come back just as they were given.
    StoredTransaction impossible = Row(2);
    impossible.channel = 0;
    impossible.event = 0x301A; // no text
    impossible.text.clear();
    impossible.when.year = 2023;
    impossible.when.month = 2;
    impossible.when.day = 29;
    impossible.when.hour = 123;
    impossible.time.reset();
    EXPECT_EQ(store(*db, Row(1, 42)), Result::Stored);
    EXPECT_EQ(store(*db, impossible), Result::Stored);

    // PostgreSQL shows a timestamp with a blank, SQLite the ISO text as it was written.
    const Cell time = GetParam() == StoreTarget::Kind::Postgres ? Cell("2024-05-07 09:05:03")
                                                                : Cell("2024-05-07T09:05:03");
    // What each column must hold in the two rows, by the column's name. Every column of the
    // store's table is read, so one added there without a line here fails.
    const std::map<std::string, Rows> expected = {
        {"reader", {{"127.0.0.140"}, {"127.0.0.140"}}},
        {"number", {{"1"}, {"2"}}},
        {"channel", {{"2"}, {"0"}}},
        {"event", {{"12291"}, {"12314"}}},
        {"text", {{"Gate is on"}, {""}}},
        {"tag", {{"42"}, {std::nullopt}}},
        {"year", {{"2024"}, {"2023"}}},
        {"month", {{"5"}, {"2"}}},
        {"day", {{"7"}, {"29"}}},
        {"hour", {{"9"}, {"123"}}},
        {"minute", {{"5"}, {"5"}}},
        {"second", {{"3"}, {"3"}}},
        {"time", {{time}, {std::nullopt}}},
    };
    // The loop below finds a column that has no expected values; this count finds the opposite, an
    // expected entry whose column has left the schema.
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(store_schema::kColumnCount));
    for (const store_schema::Column& column : store_schema::kColumns) {
        SCOPED_TRACE(column.name);
        const auto holds = expected.find(column.name);
        if (holds == expected.end()) {
            ADD_FAILURE() << "no expected values for the column";
            continue;
        }
        // Ordering by number puts the ordinary row first and the impossible one second, as in the
        // expected pairs. Events come back in decimal: 0x3003 is 12291 and 0x301A is 12314.
        EXPECT_EQ(Query(target_, std::string("SELECT ") + column.name +
                                     " FROM transactions ORDER BY number"),
                  holds->second);
    }
    // The moment of the commit, which the database fills itself.
    const Cell no = GetParam() == StoreTarget::Kind::Postgres ? Cell("f") : Cell("0");
    // The test for null is a boolean in PostgreSQL, shown as f, and an integer in SQLite, shown as
    // 0. Both rows must give the same answer, so no order is needed.
    EXPECT_EQ(Query(target_, "SELECT stored_at IS NULL FROM transactions"), (Rows{{no}, {no}}));
}

// The pass without a tag matters because a unique index by default takes nulls as different from
// each other: with the bare tag in such an index, the second untagged row would be stored again.
TEST_P(StoreTest, ARowSeenAgainIsNotStoredTwiceAlsoWithoutATag) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    for (const std::optional<std::uint32_t> tag :
         {std::optional<std::uint32_t>(0x2A), std::optional<std::uint32_t>()}) {
        // The tagged row gets number 1 and the untagged one number 2, so the first pass cannot
        // make the second look like a repeat.
        const StoredTransaction row = Row(tag ? 1 : 2, tag);
        EXPECT_EQ(store(*db, row), Result::Stored);
        EXPECT_EQ(store(*db, row), Result::SeenAgain);
        // The same from another collector's connection, after a restart.
        auto again = open();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(store(*again, row), Result::SeenAgain);
    }
    // Two rows for six writes: in each pass one was stored and two were seen again.
    EXPECT_EQ(Query(target_, "SELECT count(*) FROM transactions"), (Rows{{Cell("2")}}));
}

TEST_P(StoreTest, ThekeyTellsRecordsApartByEveryField) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    const StoredTransaction base = Row(7, 42);
    EXPECT_EQ(store(*db, base), Result::Stored);
    // Each copy will differ from the base in one field alone, so a Stored result shows that this
    // very field takes part in the key.
    std::vector<StoredTransaction> others(10, base);
    others[0].reader = "127.0.0.141";
    others[1].number = 8;
    others[2].channel = 1;
    others[3].event = 0x3004;
    others[4].when.year = 2025;
    others[5].when.month = 6;
    others[6].when.day = 8;
    others[7].when.hour = 10;
    others[8].when.second = 4;
    others[9].tag = 43;
    for (const StoredTransaction& other : others) {
        EXPECT_EQ(store(*db, other), Result::Stored);
    }
    // The event's text and the ISO time follow from the fields: not part of the key.
    StoredTransaction sameFields = base;
    // Only the text changes here, so the record still has the key of the base row and must be
    // recognised.
    sameFields.text = "another text";
    EXPECT_EQ(store(*db, sameFields), Result::SeenAgain);
}

TEST_P(StoreTest, TheSchemaCarriesItsVersionAndANewerOneIsRefused) {
    // The store is a temporary that goes at the end of the statement, so it has created the schema
    // and closed its connection before the version is read.
    ASSERT_NE(open(), nullptr);
    const std::string versionQuery = GetParam() == StoreTarget::Kind::Postgres
                                         ? "SELECT version FROM transactions_schema"
                                         : "PRAGMA user_version";
    EXPECT_EQ(Query(target_, versionQuery), (Rows{{Cell(std::to_string(kStoreSchemaVersion))}}));
    ASSERT_NE(open(), nullptr); // a current schema opens as it is

    Execute(target_, GetParam() == StoreTarget::Kind::Postgres
                         ? "UPDATE transactions_schema SET version = version + 1"
                         : "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion + 1));
    std::string error;
    // Called directly because the fixture's open() would record the expected null as a failure.
    EXPECT_EQ(OpenTransactionStore(StoreTarget{GetParam(), target_}, error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// A store that goes takes its connection with it. The last connection to a SQLite file removes
// the file's log as it closes, which it cannot while one of its statements is left; a server
// ends the backend of a connection that said goodbye.
TEST_P(StoreTest, AStoreThatGoesLeavesNoConnectionBehind) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(store(*db, Row(1)), Result::Stored);
    if (GetParam() == StoreTarget::Kind::SqliteFile) {
        // The log has to exist while the store is open, or its absence afterwards would prove
        // nothing.
        ASSERT_TRUE(std::filesystem::exists(target_ + "-wal"));
        db.reset();
        EXPECT_FALSE(std::filesystem::exists(target_ + "-wal"));
        return;
    }
    // Leaves out the connection that runs this query itself, and the server's own background
    // processes by their type.
    const Rows backends = Query(target_, "SELECT pid FROM pg_stat_activity WHERE backend_type = "
                                         "'client backend' AND pid <> pg_backend_pid()");
    // Fatal, since the next line takes the first row, and with several backends it would be
    // unclear which one belongs to the store.
    ASSERT_EQ(backends.size(), 1u) << "the store's connection alone";
    const std::string pid = backends.at(0).at(0).value();
    db.reset();
    // The backend's row goes once it has read the goodbye, a little after the store has gone.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    // Each round asks over a new connection with a backend of its own; looking for the one process
    // number keeps those out of the count.
    while (Query(target_, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) !=
           Rows{{Cell("0")}}) {
        const bool late = std::chrono::steady_clock::now() >= giveUp;
        ASSERT_FALSE(late) << "backend " << pid << " is still there 20 s after the store went";
        std::this_thread::sleep_for(10ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest,
                         ::testing::Values(StoreTarget::Kind::SqliteFile,
                                           StoreTarget::Kind::Postgres),
                         [](const auto& info) {
                             return info.param == StoreTarget::Kind::Postgres ? "postgres"
                                                                              : "sqlite";
                         });

// ---- SQLite ---------------------------------------------------------------------------------

TEST(SqliteStoreTest, TheFileIsInWalModeWithItsTableAndIndexes) {
    TempFolder folder;
    std::string error;
    // The store closes again at once. WAL mode is written into the file itself, so the separate
    // connection below still finds it.
    ASSERT_NE(SqliteStore::open(folder.file("audit.db"), error), nullptr) << error;
    EXPECT_EQ(Query(folder.file("audit.db"), "PRAGMA journal_mode"), (Rows{{Cell("wal")}}));
    // For an index, tbl_name is the table it belongs to, so the list holds the table and its
    // indexes, and one index more or less fails the comparison.
    EXPECT_EQ(Query(folder.file("audit.db"),
                    "SELECT name FROM sqlite_master WHERE tbl_name = 'transactions' ORDER BY name"),
              (Rows{{Cell("transactions")},
                    {Cell("transactions_once")},
                    {Cell("transactions_reader_time")},
                    {Cell("transactions_tag")}}));
}

// Eight collectors at once, each keeping its rows as a collector does: a write that waited past
// the busy time-out (a loaded machine) is tried again, not lost.
TEST(SqliteStoreTest, EightWritersShareOneFile) {
    TempFolder folder;
    const std::string path = folder.file("audit.db");
    constexpr int kWriters = 8;
    constexpr int kRows = 40;
    std::vector<std::thread> writers;
    // Each thread writes only to the element with its own number and the vectors never grow, so no
    // lock is needed. They are read after all threads have been joined.
    std::vector<int> failures(kWriters, 0);
    std::vector<std::string> errors(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value, because the loop changes `w` while the thread
        // is already running.
        writers.emplace_back([&, w] {
            auto db = SqliteStore::open(path, errors[w]);
            if (!db) {
                // -1 stands for a file that did not open; otherwise the value counts the rows that
                // were not stored.
                failures[w] = -1;
                return;
            }
            for (int n = 1; n <= kRows; ++n) {
                StoredTransaction row = Row(static_cast<std::uint16_t>(n));
                row.reader = "127.0.0." + std::to_string(140 + w);
                const KeepOutcome kept = KeepRow(
                    *db, row, RetryBackoff(std::chrono::seconds(60)),
                    [](std::chrono::milliseconds pause) {
                        std::this_thread::sleep_for(pause);
                        // False means that no stop was asked for, so the row is tried again.
                        return false;
                    },
                    [&errors, w](const std::string& line) { errors[w] = line; });
                failures[w] += kept == KeepOutcome::Stored ? 0 : 1;
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0)) << ::testing::PrintToString(errors);
    // Eight readers with 40 rows each make 320 rows; a lost or doubled row changes the second
    // count.
    EXPECT_EQ(Query(path, "SELECT count(DISTINCT reader), count(*) FROM transactions"),
              (Rows{{Cell(std::to_string(kWriters)), Cell(std::to_string(kWriters * kRows))}}));
}

// Another collector's write lock, held for as long as the test says.
class HeldLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    // sqlite3_open creates the file if it is missing, so the lock can be there before any store.
    explicit HeldLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~HeldLock() { release(); }
    // Called by the test and once more by the destructor; the handle set to null makes the second
    // call do nothing. A thread that calls it must be joined before the object goes.
    void release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
};

// Another program, or a collector switching it to its log, holds a new file's write lock.
TEST(SqliteStoreTest, ANewFileLockedByAnotherWriterIsWaitedFor) {
    TempFolder folder;
    const std::string path = folder.file("audit.db");
    HeldLock lock(path);
    std::thread releaser([&lock] {
        std::this_thread::sleep_for(300ms);
        lock.release();
    });
    std::string error;
    const auto db = SqliteStore::open(path, error);
    // Joined before the fatal check: if that returned early, destroying a thread that is still
    // joinable would end the whole program.
    releaser.join();
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(Query(path, "PRAGMA journal_mode"), (Rows{{Cell("wal")}}));
}

// What one KeepRow call came to, with the lines it reported in their order.
struct KeepRun {
    KeepOutcome outcome;
    std::vector<std::string> lines;
};

// Keeps the fixed row number 1 and gathers the reports instead of printing them. `waitForStop` is
// called with each pause and decides whether to go on: true ends the attempt.
KeepRun Keep(TransactionStore& store, std::chrono::seconds giveUp,
             const std::function<bool(std::chrono::milliseconds)>& waitForStop) {
    KeepRun run;
    run.outcome = KeepRow(store, Row(1), RetryBackoff(giveUp), waitForStop,
                          [&run](const std::string& line) { run.lines.push_back(line); });
    return run;
}

// Waits the pause out in full and never asks for a stop.
bool Sleep(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
    return false;
}

TEST(KeepRowTest, ALockPastTheBusyTimeOutIsTriedAgainUntilItGoes) {
    TempFolder folder;
    std::string error;
    auto db = SqliteStore::open(folder.file("audit.db"), error);
    ASSERT_NE(db, nullptr) << error;
    // Taken only after the store has opened, so it is the write of the row that meets the lock,
    // not the creation of the schema.
    HeldLock lock(folder.file("audit.db"));
    std::thread releaser([&lock] {
        // Half a second longer than one busy wait: the first try has to fail on the lock, and a
        // later one finds it gone.
        std::this_thread::sleep_for(SqliteStore::kBusyTimeout + 500ms);
        lock.release();
    });
    const KeepRun run = Keep(*db, std::chrono::seconds(60), Sleep);
    releaser.join();
    EXPECT_EQ(run.outcome, KeepOutcome::Stored);
    ASSERT_EQ(run.lines.size(), 1u); // one line for the whole outage
    EXPECT_NE(run.lines[0].find("locked"), std::string::npos) << run.lines[0];
    // The tries that failed left nothing behind: the row is there exactly once.
    EXPECT_EQ(StoredNumbers(folder.file("audit.db"), "127.0.0.140"), OneTo(1));
}

TEST(KeepRowTest, GivesUpAfterItsTimeAndSaysWhy) {
    TempFolder folder;
    std::string error;
    auto db = SqliteStore::open(folder.file("audit.db"), error);
    ASSERT_NE(db, nullptr) << error;
    HeldLock lock(folder.file("audit.db"));
    const auto start = std::chrono::steady_clock::now();
    // The lock is held for the whole run, so no try can succeed and only the one-second limit can
    // end it.
    const KeepRun run = Keep(*db, std::chrono::seconds(1), Sleep);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.outcome, KeepOutcome::GaveUp);
    // The first line reports the outage and the second the giving up; fatal because the next check
    // reads the second.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_NE(run.lines[1].find("gave up after 1 s"), std::string::npos) << run.lines[1];
    // The first try's busy wait, a second of retries, and the last try's busy wait at most.
    EXPECT_LT(took, 2 * SqliteStore::kBusyTimeout + 1500ms);
}

TEST(KeepRowTest, AStopDuringTheOutageEndsItUnstored) {
    TempFolder folder;
    std::string error;
    auto db = SqliteStore::open(folder.file("audit.db"), error);
    ASSERT_NE(db, nullptr) << error;
    HeldLock lock(folder.file("audit.db"));
    // Asks for a stop at the first pause, long before the 60 seconds are over, so only the stop
    // can have ended the run.
    const KeepRun run =
        Keep(*db, std::chrono::seconds(60), [](std::chrono::milliseconds) { return true; });
    EXPECT_EQ(run.outcome, KeepOutcome::Stopped);
    lock.release();
    // Read once the lock has gone: the outcome was not just reported as unstored, the table has no
    // row either.
    EXPECT_TRUE(StoredNumbers(folder.file("audit.db"), "127.0.0.140").empty());
}

// ---- Targets that cannot be opened ----------------------------------------------------------

TEST(SqliteStoreTest, APlaceThatCannotBeWrittenIsAOneLineError) {
    TempFolder folder;
    // Places where root fails too: a folder that does not exist, /proc, which takes no new files,
    // and a path that goes through a regular file as if it were a folder.
    std::vector<std::string> paths{folder.file("missing/audit.db"), "/proc/zelkor-audit.db",
                                   "/etc/hostname/audit.db"};
    for (const std::string& path : paths) {
        std::string error;
        EXPECT_EQ(SqliteStore::open(path, error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Root writes into any folder whatever its mode: then the try runs as nobody in a child.
TEST(SqliteStoreTest, AReadOnlyFolderIsAOneLineError) {
    TempFolder folder;
    const std::string readOnly = folder.file("read-only");
    // Other users must be able to pass through the outer folder, so that the child is stopped by
    // the read-only folder and not on the way to it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
    const std::string path = readOnly + "/audit.db";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork"; // waitpid(-1) below would reap any child
    if (pid == 0) {
        // The group is dropped first, because a process that has given up root may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        std::string error;
        // A failed expectation in the child would not reach the parent's test run, so the three
        // conditions are folded into the exit code. Leaving with _exit skips destructors and exit
        // handlers, so the folder is left to the parent.
        const bool refused = SqliteStore::open(path, error) == nullptr &&
                             error.find(path) != std::string::npos &&
                             error.find('\n') == std::string::npos;
        ::_exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code to read, so a normal end is checked for first.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened or an unclear error; 2: could not drop root";
}

TEST(PostgresStoreTest, AMissingServerIsAOneLineError) {
    PostgresServer server;
    std::string error;
    EXPECT_EQ(OpenTransactionStore(
                  StoreTarget{StoreTarget::Kind::Postgres, server.missingServerUri()}, error),
              nullptr);
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    // libpq's own connection errors can run over several lines, so the store has to give them back
    // as one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

} // namespace
} // namespace zelkor::storetest
