#include "ctl/Commands.h"

#include "convert/AuditPace.h"
#include "ctl/StopSignals.h"
#include <zelkor/ZelkorDll.h>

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
the transactions received before it.)";

struct AuditOptions {
    bool follow = false;
    std::optional<long long> count;
    bool clearFirst = false;
};

bool Audit(const AuditOptions& options, ReaderConnection& reader, Output& output,
           StopSignals& stop) {
    if (options.clearFirst && !reader.check("ClearTransactions", ClearTransactions(1))) {
        return false;
    }
    long long listed = 0;
    while (!stop.stopRequested()) {
        TransactionRecord record{};
        if (!reader.check("AskTransaction", AskTransaction(1, &record))) {
            return false;
        }
        if (record.eventCode != 0) {
            // Printed at once: a transaction taken is gone from the reader.
            output.transaction(record);
            if (options.count && ++listed >= *options.count) {
                return true;
            }
            continue; // a backlog drains without pauses
        }
        // After an ask that found nothing, the wizard's pause.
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
    command->callback([&session, options] {
        // Only a listing runs long enough to be interrupted; it then ends in order.
        StopSignals stop;
        session.run([options, &stop](ReaderConnection& reader, Output& output) {
            return Audit(*options, reader, output, stop);
        });
    });
}
