#include "ctl/Subcommands.h"

#include "convert/Address.h"
#include "convert/AuditPace.h"
#include "ctl/ExitStatus.h"
#include "ctl/StopSignals.h"
#include "store/StoreRetry.h"
#include "store/TransactionRow.h"
#include "store/TransactionStore.h"
#include "store/UriPassword.h"
#include <zelkor/ZelkorDll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Without --follow's pause, which comes from the poll pause.
const char* const kDetailsBefore = R"(
Prints the reader's transactions, oldest first, one a line, as they are taken from the
reader: channel, date and time, tag and event, separated by tabs, the same texts as the
wizard's audit list (e.g. "2<TAB>07-05-24 09:05:03<TAB>0x0000002A<TAB>Gate is on"; the tag is
empty for events without one). With --json each line is an object: channel, time (ISO 8601
local time, or null when the reader's date is impossible), year, month, day, hour, minute,
second, tag (a number, or null), event (the code as a number) and text.
A transaction taken is gone from the reader; each one is listed once, also across runs.
Without --follow the command ends when the reader holds none. With --follow it waits
)";
const char* const kDetailsAfter =
    R"( ms between empty asks and goes on until --count transactions were listed or it is
interrupted: SIGINT (Ctrl+C) or SIGTERM lets the call under way finish, prints what was
received and ends with status 0. A failed ask ends the command with its result code, after
the transactions received before it.

With --store TARGET each transaction is also committed to the table `transactions` of a
SQLite file (created when missing; several collectors may share one) or of a PostgreSQL
database named by a postgresql:// URI, before the next ask acknowledges it to the reader, so
that a crash loses nothing and a transaction that comes again is not stored twice. A row is
printed once it is stored; --quiet prints none. A store that goes away is tried again with
growing pauses (one line on standard error) for up to --store-retry seconds, asking the reader
nothing meanwhile; SIGINT or SIGTERM then ends the command with status 0, the row left
unacknowledged in the reader for the next run.
Without --store, the environment variable ZELKOR_STORE names the target, so that a service
keeps it off the command line, which every local user can read. For the same reason a
postgresql:// URI with a password is refused on the command line: keep the password in
libpq's password file (PGPASSFILE, mode 0600). A new SQLite file is made readable by its
owner only (mode 0600).)";

struct AuditOptions {
    bool follow = false;
    std::optional<long long> count;
    bool clearFirst = false;
    std::optional<std::string> storeText;
    int storeRetrySeconds = static_cast<int>(RetryBackoff::kDefaultGiveUp.count());
    bool quiet = false;
};

// Where the rows go, when --store was given.
struct AuditStore {
    TransactionStore* store = nullptr;
    std::string reader; // the reader's address as the rows name it
    std::chrono::seconds retryFor{0};
    bool gaveUp = false;
};

// Commits the row; false when it could not be stored. The library must then not be stopped:
// its stop would acknowledge the row, which has to come again at the next run.
bool Keep(AuditStore& kept, const TransactionRecord& record, ReaderConnection& reader,
          StopSignals& stop) {
    const KeepOutcome outcome = KeepRow(
        *kept.store, ToStoredTransaction(kept.reader, record), RetryBackoff(kept.retryFor),
        [&stop](std::chrono::milliseconds pause) { return stop.waitForStop(pause); },
        [](const std::string& line) { std::fprintf(stderr, "zelkor-ctl: %s\n", line.c_str()); });
    if (outcome == KeepOutcome::Stored) {
        return true;
    }
    kept.gaveUp = outcome == KeepOutcome::GaveUp;
    reader.abandon();
    return false;
}

bool Audit(const AuditOptions& options, AuditStore& kept, ReaderConnection& reader, Output& output,
           StopSignals& stop) {
    if (options.clearFirst && !CHECKED(reader, ClearTransactions, 1)) {
        return false;
    }
    // Rows of a backlog go out together once the reader says it holds nothing more (and at the
    // end of the run), not in one write a row.
    output.holdLines();
    long long listed = 0;
    while (!stop.stopRequested()) {
        TransactionRecord record{};
        // With a store, this ask acknowledges a transaction that is committed by now.
        if (!CHECKED(reader, AskTransaction, 1, &record)) {
            return false;
        }
        if (record.eventCode != 0) {
            if (kept.store != nullptr && !Keep(kept, record, reader, stop)) {
                return true; // a stop signal came, or the store failed past its time
            }
            // Printed (or held for the drain's flush) once taken: it is gone from the reader.
            if (!options.quiet) {
                output.transaction(record);
            }
            if (options.count && ++listed >= *options.count) {
                return true;
            }
            continue; // a backlog drains without pauses
        }
        // After an ask that found nothing, what was listed is shown, and the wizard's pause.
        output.flush();
        if (!options.follow || stop.waitForStop(kAuditPollPause)) {
            return true;
        }
    }
    return true;
}

} // namespace

void AddAuditCommand(CLI::App& program, Session& session) {
    auto options = std::make_shared<AuditOptions>();
    CLI::App* command =
        NewCommand(program, "audit", "print the reader's transactions, one a line",
                   kDetailsBefore + std::to_string(kAuditPollPause.count()) + kDetailsAfter);
    command->add_flag("--follow", options->follow, "wait for new transactions until interrupted");
    command
        ->add_option("--count", options->count,
                     "stop after N transactions (with --follow: wait for them)")
        ->option_text("N")
        ->check(CLI::Range(1LL, std::numeric_limits<long long>::max()));
    command->add_flag("--clear-first", options->clearFirst,
                      "clear the reader's transaction memory before listing");
    command
        ->add_option("--store", options->storeText,
                     "commit each transaction to a SQLite file or a postgresql:// URI "
                     "(default: ZELKOR_STORE)")
        ->option_text("TARGET");
    command
        ->add_option("--store-retry", options->storeRetrySeconds,
                     "how long a store that went away is tried again")
        ->option_text("SECONDS")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    command->add_flag("--quiet", options->quiet, "print no rows (with a store)");
    command->callback([&session, options] {
        const char* fromEnvironment = std::getenv("ZELKOR_STORE");
        if (options->storeText) {
            if (UriCarriesPassword(*options->storeText)) {
                throw CLI::ValidationError(
                    "--store: a password on the command line is readable by every local user; "
                    "keep it in PGPASSFILE (mode 0600), or pass the URI in ZELKOR_STORE");
            }
        } else if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
            options->storeText = fromEnvironment;
        }
        // Without a store, rows not printed would be taken from the reader and kept nowhere.
        if (options->quiet && !options->storeText) {
            throw CLI::ValidationError("--quiet: needs --store (or ZELKOR_STORE)");
        }
        std::optional<StoreTarget> target;
        if (options->storeText) {
            std::string why;
            target = ParseStoreTarget(*options->storeText, why);
            if (!target) {
                throw CLI::ValidationError("--store: " + why);
            }
        }
        // The store before the reader: one that cannot be opened ends the run unsent.
        std::unique_ptr<TransactionStore> store;
        if (target) {
            std::string error;
            OpenFailure failure = OpenFailure::Unopened;
            store = OpenTransactionStore(*target, error, &failure);
            if (!store && failure == OpenFailure::Malformed) {
                throw CLI::ValidationError("--store: " + error);
            }
            if (!store) {
                std::fprintf(stderr, "zelkor-ctl: store: %s\n", error.c_str());
                session.setCommandStatus(kStoreFailedExitStatus);
                return;
            }
        }
        AuditStore kept{store.get(), IpIntToStr(session.readerAddress()),
                        std::chrono::seconds(options->storeRetrySeconds)};
        // Only a listing runs long enough to be interrupted; it then ends in order.
        StopSignals stop;
        if (!stop.ready()) {
            std::fprintf(stderr, "zelkor-ctl: audit: cannot watch for the requests to stop\n");
            session.setCommandStatus(kSystemFailedExitStatus);
            return;
        }
        session.run([options, &kept, &stop](ReaderConnection& reader, Output& output) {
            return Audit(*options, kept, reader, output, stop);
        });
        if (kept.gaveUp) {
            session.setCommandStatus(kStoreFailedExitStatus);
        }
    });
}
