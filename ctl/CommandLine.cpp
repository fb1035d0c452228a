/*
 * Runs one command line from arguments to exit status. RunCtl sets up the program, lets the
 * session and then the commands attach to it, and parses; the chosen command's callback runs
 * within that parse and leaves its result in the session. Help and usage errors leave the parse as
 * exceptions and are turned into output and a status here. The help text is put together from the
 * same constants and result texts the program uses, so the two agree.
 */
#include "ctl/CommandLine.h"

#include "ctl/ExitStatus.h"
#include "ctl/Session.h"
#include "ctl/Subcommands.h"
#include "store/StoreRetry.h"

#include "convert/Address.h"
#include <zelkor/ZelkorResultText.h>

#include <cstdio>

namespace {

// Where the list of result codes in the help wraps.
constexpr std::size_t kHelpWidth = 90;
// Seven blanks, the column in which the exit status texts continue.
const char* const kIndent = "       ";

const char* const kProgramHelp =
    R"(Commissions and reads a Zelkor reader through libZelkor.so, one command a run,
for scripts and for many readers at a time (one process per reader).)";

// "(1 Invalid parameter, 2 Invalid command, ...)", wrapped below the exit status column.
std::string ResultCodeList() {
    // Code 0, success, is left out. Finished lines collect in text while line is still being
    // filled.
    std::string text;
    std::string line = std::string(kIndent) + '(';
    for (std::uint32_t code = 1; code < ZELKOR_RESULT_TEXT_COUNT; ++code) {
        const bool last = code + 1 == ZELKOR_RESULT_TEXT_COUNT;
        const std::string item =
            std::to_string(code) + ' ' + ZelkorResultText(code) + (last ? ")" : ",");
        // The 1 is the blank between items. The comma or closing bracket is already part of the
        // item, so it cannot end up alone on the next line.
        if (line.size() + 1 + item.size() > kHelpWidth) {
            text += line + '\n';
            line = kIndent + item;
        } else {
            // The first item follows the opening bracket directly; the others are set off by a
            // blank.
            line += (line.back() == '(' ? "" : " ") + item;
        }
    }
    return text + line + '\n';
}

std::string ProgramFooter() {
    return std::string(R"(
Both addresses must be given: nothing is sent to an address that was not typed.
A group above )") +
           std::to_string(kAddressGroupMaximum) +
           R"( is refused, as in the wizard.

Exit status:
  0    success
  1-)" + std::to_string(ZELKOR_RESULT_TEXT_COUNT - 1) +
           R"(  the library's result code of the first call that failed, whose text goes to
       standard error, e.g. "zelkor-ctl: GetTagMemTime: )" +
           ZelkorResultText(ZELKOR_EXCHANGE_TIMEOUT) + "\"\n" + ResultCodeList() + "  " +
           std::to_string(kUsageExitStatus) +
           R"(   a usage error (a malformed audit --store target included); nothing was sent
  )" + std::to_string(kSystemFailedExitStatus) +
           R"(   set-clock: this computer's local time could not be read; nothing was sent
  )" + std::to_string(kStoreFailedExitStatus) +
           R"(   audit --store: the store could not be opened (nothing was sent), or it stayed
       away longer than --store-retry allows (the row not stored was not acknowledged)

Examples (the emulator's addresses):
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 info
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 configure --channel 2 --memtime 50
  zelkor-ctl --reader 127.0.0.199 --host 127.0.0.72 --json audit --follow

'zelkor-ctl COMMAND --help' explains each command.
)";
}

// "the commands are info, set-clock, ... and clear", from the program's commands.
std::string CommandsSentence(const CLI::App& program) {
    // The empty filter asks CLI11 for all registered commands; called without an argument,
    // get_subcommands gives only those found by the parse.
    const std::vector<const CLI::App*> commands = program.get_subcommands({});
    std::string text = "the commands are ";
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Three names come out as "a, b and c": the last one is joined by "and", the ones between
        // by commas.
        text += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i]->get_name();
    }
    return text;
}

bool EveryRequiredOptionGiven(const CLI::App& program) {
    for (const CLI::Option* option : program.get_options()) {
        if (option->get_required() && option->count() == 0) {
            return false;
        }
    }
    return true;
}

// CLI11 takes its arguments last first.
std::vector<std::string> LastFirst(const std::vector<std::string>& arguments) {
    return std::vector<std::string>(arguments.rbegin(), arguments.rend());
}

} // namespace

void SetUpProgram(CLI::App& program) {
    program.description(kProgramHelp);
    program.name("zelkor-ctl");
    program.footer(ProgramFooter());
    program.get_formatter()->label("SUBCOMMAND", "COMMAND");
    program.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
    program.get_formatter()->label("Subcommands", "Commands");
    program.require_subcommand(1, 1);
    // Options copy these defaults when they are added, and subcommands take them over when
    // created, so this must come first. An option given twice then counts with its last value
    // instead of being an error.
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void AddCommands(CLI::App& program, Session& session) {
    // The order of kCommands is also the order in which CommandsSentence names them.
    for (const AddCommand add : kCommands) {
        add(program, session);
    }
}

CLI::App* NewCommand(CLI::App& program, const std::string& name, const std::string& description,
                     const std::string& details) {
    CLI::App* command = program.add_subcommand(name, description);
    // Lets the program's own options, such as --reader, stand after the command's name as well as
    // before it.
    command->fallthrough();
    command->footer(details + "\n\nRun as: zelkor-ctl --reader ADDRESS --host ADDRESS [--json] " +
                    name + " [OPTIONS]\n");
    return command;
}

std::string UsageErrorText(const CLI::App& program, const CLI::ParseError& error) {
    // Once a command was recognised, CLI11's own message is specific enough and is used as it is.
    if (program.get_subcommands().empty()) {
        // CLI11 would only say that a command is missing, or that an argument was not expected.
        const std::vector<std::string> unknown = program.remaining();
        // Looked at before the missing command: a mistyped name also leaves no command parsed, and
        // would otherwise be reported as none given.
        if (!unknown.empty()) {
            return "unknown command '" + unknown.front() + "'; " + CommandsSentence(program);
        }
        // CLI11 throws RequiredError for a missing required option too. Only when all of those
        // were given can it mean the command; otherwise its own message, which names the option,
        // is kept.
        if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
            EveryRequiredOptionGiven(program)) {
            return "no command given; " + CommandsSentence(program);
        }
    }
    return error.what();
}

int RunCtl(const std::vector<std::string>& arguments) {
    CLI::App program;
    SetUpProgram(program);
    // The session must exist before the commands, whose callbacks keep a reference to it, and must
    // live until the parse is over.
    Session session(program);
    AddCommands(program, session);
    try {
        // The command's action runs inside, once every argument has been read and checked.
        std::vector<std::string> lastFirst = LastFirst(arguments);
        // A ValidationError thrown by a command's callback also comes out here, and so ends as a
        // usage error like one from an option's check.
        program.parse(lastFirst);
    } catch (const CLI::Success&) {
        // CLI11 passes this on to the command that was parsed, so "audit --help" prints the help
        // of audit. Success derives from ParseError, so its handler has to stand first.
        std::fputs(program.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "zelkor-ctl: %s (see zelkor-ctl --help)\n",
                     UsageErrorText(program, error).c_str());
        return kUsageExitStatus;
    }
    // Reached only when the parse ended without an exception; the status is then whatever the
    // command left in the session.
    return session.exitStatus();
}
