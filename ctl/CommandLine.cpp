#include "CommandLine.h"

#include "AddressArgument.h"
#include "store/StoreRetry.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>

namespace {

constexpr int kMaxMemTime = 60000;
constexpr int kMaxDumping = 255;
const char* const kClockFormat = "yyyy-MM-dd HH:mm:ss";

const char* const kProgramHelp =
    R"(Commissions and reads a Zelkor reader through libZelkor.so, one command a run,
for scripts and for many readers at a time (one process per reader).)";

const char* const kProgramFooter = R"(
Both addresses must be given: nothing is sent to an address that was not typed.
A group above 255 is refused, as in the wizard.

Exit status:
  0    success
  1-6  the library's result code of the first call that failed, whose text goes to
       standard error, e.g. "zelkor-ctl: GetTagMemTime: Exchange timeout"
       (1 Invalid parameter, 2 Invalid command, 3 Invalid CRC, 4 Exchange timeout,
       5 Interface error, 6 No valid data)
  64   a usage error (a malformed --store target included); nothing was sent
  74   audit --store: the store could not be opened (nothing was sent), or it stayed
       away longer than --store-retry allows (the row not stored is not acknowledged
       and comes again at the next run)

Examples (the emulator's addresses):
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 info
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 configure --channel 2 --memtime 50
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 --json audit --follow

'zelkor-ctl COMMAND --help' explains each command.
)";

const char* const kSettingsFooter = R"(
Prints, for channels 1 and 2, the values as the reader holds them:
  active   the activity word: 0 inactive, 1 active
  memtime  the tag memory time as the reader counts it, 0 to 60000; the wizard shows a
           tenth of it (the reader's 30 shows as 3 in the wizard)
  dumping  the dumping value, 0 to 255)";

const char* const kConfigureFooter = R"(
Reads the channel's values, changes those given and writes them, then prints the channel's
values as 'settings' does. Values are in the reader's own units: --memtime 50 is what the
wizard shows as 5. Values out of range are refused before anything is sent.)";

const char* const kAuditFooter = R"(
Prints the reader's transactions, oldest first, one a line, as they are taken from the
reader: channel, date and time, tag and event, separated by tabs, the same texts as the
wizard's audit list (e.g. "2<TAB>07-05-24 09:05:03<TAB>0x0000002A<TAB>Gate is on"; the tag is
empty for events without one). With --json each line is an object: channel, time (ISO 8601
local time, or null when the reader's date is impossible), year, month, day, hour, minute,
second, tag (a number, or null), event (the code as a number) and text.
A transaction taken is gone from the reader; each one is listed once, also across runs.
Without --follow the command ends when the reader holds none. With --follow it waits
200 ms between empty asks and goes on until --count transactions were listed or it is
interrupted: SIGINT (Ctrl+C) or SIGTERM lets the call under way finish, prints what was
received and ends with status 0. A failed ask ends the command with its result code, after
the transactions received before it.

With --store TARGET each transaction is also committed to the table `transactions` of a
SQLite file (created when missing; several collectors may share one) or of a PostgreSQL
database named by a postgresql:// URI, before the next ask acknowledges it to the reader, so
that a crash loses nothing and a transaction that comes again is not stored twice. A store
that goes away is tried again with growing pauses (one line on standard error) for up to
--store-retry seconds, asking the reader nothing meanwhile; SIGINT or SIGTERM then ends the
command with status 0, the row unacknowledged. --quiet prints no rows.)";

struct Parsed {
    std::string reader;
    std::string host;
    std::string at;
    std::string store;
};

// CLI11 takes its arguments last first.
std::vector<std::string> LastFirst(const std::vector<std::string>& arguments) {
    return std::vector<std::string>(arguments.rbegin(), arguments.rend());
}

bool LocalTimeFromText(const std::string& text, QDateTime& time) {
    const QString typed = QString::fromStdString(text);
    time = QDateTime::fromString(typed, QString::fromLatin1(kClockFormat));
    // A time that the clock skips (the hour the clocks go forward) comes back shifted.
    return time.isValid() && time.toString(QString::fromLatin1(kClockFormat)) == typed;
}

} // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments, CtlRequest& request,
                              std::string& message) {
    CLI::App app(kProgramHelp, "zelkor-ctl");
    app.footer(kProgramFooter);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
    app.get_formatter()->label("Subcommands", "Commands");
    app.require_subcommand(1, 1);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    Parsed parsed;
    app.add_option("--reader", parsed.reader, "the reader's IPv4 address (required)")
        ->option_text("ADDRESS")
        ->required();
    app.add_option("--host", parsed.host,
                   "this computer's IPv4 address, which the reader is set up to answer (required)")
        ->option_text("ADDRESS")
        ->required();
    app.add_flag("--json", request.json, "print JSON objects, one a line, instead of text");

    std::vector<std::pair<CLI::App*, Verb>> verbs;
    auto verb = [&](const char* name, const char* description, Verb value,
                    const std::string& footer) {
        CLI::App* command = app.add_subcommand(name, description);
        command->fallthrough();
        command->footer(footer +
                        "\n\nRun as: zelkor-ctl --reader ADDRESS --host ADDRESS [--json] " + name +
                        " [OPTIONS]\n");
        verbs.emplace_back(command, value);
        return command;
    };

    verb("info", "print the reader's version text and serial number", Verb::Info,
         "\nPrints the version text and the serial number in the wizard's form, "
         "e.g. 108-17-00012A.");

    CLI::App* setClock =
        verb("set-clock", "set the reader's clock to this computer's local time", Verb::SetClock,
             "\nSets the reader's clock (date, time and day of the week) and prints what was "
             "set.");
    setClock->add_option("--at", parsed.at, "set this local time instead of now")
        ->option_text("\"YYYY-MM-DD HH:MM:SS\"");

    verb("settings", "print both channels' activity, tag memory time and dumping", Verb::Settings,
         kSettingsFooter);

    CLI::App* configure =
        verb("configure", "change one channel's activity, tag memory time or dumping",
             Verb::Configure, kConfigureFooter);
    configure->add_option("--channel", request.channel, "the channel to change")
        ->option_text("1|2")
        ->required()
        ->check(CLI::Range(1, 2));
    configure->add_option("--active", request.active, "1 active, 0 inactive")
        ->option_text("0|1")
        ->check(CLI::Range(0, 1));
    configure
        ->add_option("--memtime", request.memTime,
                     "tag memory time in the reader's units, 0 to 60000 (the wizard shows a tenth)")
        ->option_text("N")
        ->check(CLI::Range(0, kMaxMemTime));
    configure->add_option("--dumping", request.dumping, "dumping value, 0 to 255")
        ->option_text("N")
        ->check(CLI::Range(0, kMaxDumping));

    CLI::App* audit =
        verb("audit", "print the reader's transactions, one a line", Verb::Audit, kAuditFooter);
    audit->add_flag("--follow", request.follow, "wait for new transactions until interrupted");
    audit
        ->add_option("--count", request.count,
                     "stop after N transactions (with --follow: wait for them)")
        ->option_text("N")
        ->check(CLI::Range(1LL, std::numeric_limits<long long>::max()));
    audit->add_flag("--clear-first", request.clearFirst,
                    "clear the reader's transaction memory before listing");
    audit
        ->add_option("--store", parsed.store,
                     "commit each transaction to a SQLite file or a postgresql:// URI")
        ->option_text("TARGET");
    request.storeRetrySeconds = static_cast<int>(RetryBackoff::kDefaultGiveUp.count());
    audit
        ->add_option("--store-retry", request.storeRetrySeconds,
                     "how long a store that went away is tried again")
        ->option_text("SECONDS")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    audit->add_flag("--quiet", request.quiet, "print no rows (with --store)");

    verb("clear", "clear the reader's transaction memory", Verb::Clear,
         "\nErases every transaction the reader holds; it then holds one, \"Stack cleared\".");

    try {
        std::vector<std::string> lastFirst = LastFirst(arguments);
        app.parse(lastFirst);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        return ParseOutcome::Help;
    } catch (const CLI::ParseError& error) {
        const std::vector<std::string> unknown = app.remaining();
        const std::string commands =
            "the commands are info, set-clock, settings, configure, audit and clear";
        // CLI11 would only say that a subcommand is missing.
        if (app.get_subcommands().empty() && !unknown.empty()) {
            message = "unknown command '" + unknown.front() + "'; " + commands;
        } else if (app.get_subcommands().empty() &&
                   std::string(error.what()).find("ubcommand") != std::string::npos) {
            message = "no command given; " + commands;
        } else {
            message = error.what();
        }
        return ParseOutcome::UsageError;
    }

    for (const auto& [command, value] : verbs) {
        if (app.got_subcommand(command)) {
            request.verb = value;
        }
    }
    if (!AddressFromArgument("--reader", parsed.reader, request.readerAddress, message) ||
        !AddressFromArgument("--host", parsed.host, request.hostAddress, message)) {
        return ParseOutcome::UsageError;
    }
    if (!parsed.at.empty() || setClock->count("--at") > 0) {
        QDateTime at;
        if (!LocalTimeFromText(parsed.at, at)) {
            message =
                "--at: '" + parsed.at + "' is not a local time written as \"YYYY-MM-DD HH:MM:SS\"";
            return ParseOutcome::UsageError;
        }
        request.at = at;
    }
    if (audit->count("--store") > 0) {
        std::string why;
        request.store = ParseStoreTarget(parsed.store, why);
        if (!request.store) {
            message = "--store: " + why;
            return ParseOutcome::UsageError;
        }
    }
    if (request.verb == Verb::Configure && !request.active && !request.memTime &&
        !request.dumping) {
        message = "configure: nothing to change; give --active, --memtime or --dumping";
        return ParseOutcome::UsageError;
    }
    return ParseOutcome::Run;
}
