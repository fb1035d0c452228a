/*
 * Turns the command line of zelkor-emu into EmulatorOptions and produces the help text from the
 * same set of flags. Each flag pairs a reader, which gives a value or none, with a store that
 * writes into the options; the reader serves both as the parser's check and as the conversion.
 * ParseEmulatorOptions runs the parser and sorts its exceptions and leftover arguments into run,
 * help or a one-line error. The options and the Refusal are held by reference in the flags'
 * callbacks, so both must live until parsing is over.
 */
#include "emulator/EmulatorOptions.h"

#include "emulator/ReaderEmulator.h"

#include "convert/Address.h"
#include "convert/TextHelpers.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>

namespace zelkor {
namespace {

// Width of the flag column in the help.
constexpr std::size_t kHelpColumn = 23;

// A decimal whole number from 0 to `high`: no sign, no blank, no other base.
std::optional<unsigned long long> WholeNumber(const std::string& text, unsigned long long high) {
    // strtoull accepts a sign and would wrap "-1" to the largest value, so signs are refused
    // before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The end check refuses "12x" and a text without digits. Overflow needs the errno check: the
    // result is then the largest value, which the bound alone would let through when `high` is
    // that value too, as for --seed.
    if (errno != 0 || *end != '\0' || value > high) {
        return std::nullopt;
    }
    return value;
}

constexpr unsigned kWordMaximum = 65535;
// 1048576, well within an int, so the cast that stores the descriptor loses nothing.
constexpr unsigned long long kLargestFd = 1u << 20;

std::optional<std::uint16_t> Word(const std::string& text) {
    const auto value = WholeNumber(text, kWordMaximum);
    // The bound of 65535 has been checked already, so narrowing to 16 bits keeps the value.
    return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
}

std::optional<double> RealNumber(const std::string& text, double low, double high) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Written as a negated "in range" so that "nan", which strtod accepts, is refused: each
    // comparison with it is false.
    if (errno != 0 || *end != '\0' || !(value >= low && value <= high)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Chance(const std::string& text) {
    return RealNumber(text, 0, 1);
}

using Serial = std::array<std::uint8_t, kSerialSize>;

// Takes exactly two digits for each byte, the first pair giving byte 0: a text starting "0A1F"
// gives 10 and then 31. Both cases of letters are accepted.
std::optional<Serial> SerialFromHex(const std::string& text) {
    if (text.size() != 2 * kSerialSize) {
        return std::nullopt;
    }
    Serial serial{};
    for (std::size_t i = 0; i < kSerialSize; ++i) {
        const std::string pair = text.substr(2 * i, 2);
        char* end = nullptr;
        const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
        // strtoul would take "+5" or " 5" as a number, so a pair must be free of signs and blanks
        // besides being read to its end.
        if (*end != '\0' || pair.find_first_of("+- x") != std::string::npos) {
            return std::nullopt;
        }
        serial[i] = static_cast<std::uint8_t>(byte);
    }
    return serial;
}

std::string SerialToHex(const Serial& serial) {
    std::ostringstream text;
    // These settings last for the whole stream, while setw holds for one output only and is
    // repeated for each byte.
    text << std::uppercase << std::hex << std::setfill('0');
    for (const std::uint8_t byte : serial) {
        // Widened to int because a stream prints a uint8_t as a character; 10 comes out as "0A".
        text << std::setw(2) << int{byte};
    }
    return text.str();
}

// Splits at the first '=' and needs a known command name before it and a code after it that
// ForcedFailureFromCode accepts. A second '=' ends up in the code and makes it no number.
std::optional<std::pair<Command, ForcedFailure>> FailureFromText(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<Command> command = CommandFromName(text.substr(0, equals));
    const auto code = WholeNumber(text.substr(equals + 1), 255);
    if (!command || !code) {
        return std::nullopt;
    }
    const std::optional<ForcedFailure> failure = ForcedFailureFromCode(static_cast<int>(*code));
    if (!failure) {
        return std::nullopt;
    }
    return std::make_pair(*command, *failure);
}

// `names` after `lead`, joined by commas and wrapped as the rest of the help is.
std::string WrappedList(std::string lead, const std::vector<std::string>& names) {
    constexpr std::size_t kLineWidth = 70;
    std::string text = std::move(lead);
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) {
            text += ',';
            // The comma is already counted in the text; the two ones stand for the blank before
            // the name and the comma that may follow it. With 60 characters on the line, a name of
            // 8 makes 70 and stays, one of 9 moves to the next line.
            if (text.size() - lineStart + 1 + names[i].size() + 1 > kLineWidth) {
                text += '\n';
                lineStart = text.size();
            } else {
                text += ' ';
            }
        }
        text += names[i];
    }
    return text;
}

// The names --fail takes, from the command table: the greeting goes by DllStart.
std::string CommandNamesText() {
    std::vector<std::string> names;
    // Every code between the two limits is taken for a command. The counter has 8 bits, so
    // kLastCommand must stay below 255 or the loop would never end.
    for (std::uint8_t code = kFirstCommand; code <= kLastCommand; ++code) {
        const auto command = static_cast<Command>(code);
        names.push_back(CommandName(command));
        if (command == Command::Hello) {
            names.back() += " (the greeting)";
        }
    }
    return WrappedList("", names);
}

// The state file's keys, as the emulator writes them.
std::string StateKeysText() {
    std::vector<std::string> keys;
    // Taken from the field table, so a key added there appears in the help by itself.
    for (const StateField& field : kStateFields) {
        keys.emplace_back(field.key);
    }
    return WrappedList("write key=value lines on SIGUSR1 and at exit: ", keys);
}

// Wraps AddressFromText in the form Flags::add expects of a reader: a value, or none when refused.
std::optional<std::uint32_t> Address(const std::string& text) {
    std::uint32_t address = 0;
    return AddressFromText(text, address) ? std::optional<std::uint32_t>(address) : std::nullopt;
}

std::string Number(double value) {
    std::ostringstream text;
    // A stream drops trailing zeros, so 0.5 shows as "0.5" where std::to_string would give
    // "0.500000".
    text << value;
    return text.str();
}

// The help in the emulator's own layout: the usage line first, then the description, then each
// group of flags without a blank line between them, each flag by its long name.
class HelpLayout : public CLI::Formatter {
public:
    HelpLayout() { column_width(kHelpColumn); }

    // Replaces the formatter's whole page, so only the usage line, the description and the groups
    // appear. Groups come in the order in which their first flag was added, which makes the order
    // of calls in AddFlags the order of the help.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string text =
            "Usage: " + app->get_name() + " [flag value]...\n" + app->get_description() + "\n\n";
        for (const std::string& group : app->get_groups()) {
            text += group + ":\n";
            for (const CLI::Option* option : app->get_options(
                     [&group](const CLI::Option* o) { return o->get_group() == group; })) {
                text += make_option(option, false);
            }
        }
        return text;
    }

    std::string make_option_name(const CLI::Option* option, bool) const override {
        // Gives one name alone, so the help flag is listed as "--help" without its short form.
        return option->get_name();
    }
};

// The first value refused, which the message names; CLI11's own wording is never shown.
struct Refusal {
    std::string flag;
    std::string value;
};

// Every flag of zelkor-emu: its value's name, its group and description (a default it shows is
// taken from the options as they start), its check and where a value goes. Every flag takes one
// value and may be given again; the values given are stored in order, so the last one counts (and
// every
// --fail adds a failure).
class Flags {
public:
    Flags(CLI::App& app, Refusal& refusal) : app_(app), refusal_(refusal) {}

    // `read` gives the value of a text it takes, or none; `store` keeps a value.
    template <typename Read, typename Store>
    void add(const char* name, const char* value, const std::string& description, Read read,
             Store store) {
        // The check below captures this reference and not the Flags object, which is gone by the
        // time the program parses: it lives only as long as AddFlags runs.
        Refusal& refusal = refusal_;
        app_.add_option_function<std::vector<std::string>>(
                name,
                [read, store](const std::vector<std::string>& texts) {
                    for (const std::string& text : texts) {
                        // Dereferenced without a test because the check has already accepted each
                        // text. A reader therefore runs twice for a value and must give the same
                        // answer both times, without side effects.
                        store(*read(text));
                    }
                },
                description)
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->option_text(value)
            ->group(group_)
            ->check(CLI::Validator(
                [read, name, &refusal](std::string& text) {
                    // An empty string tells CLI11 that the value is accepted; any other text makes
                    // it throw a ValidationError.
                    if (read(text)) {
                        return std::string();
                    }
                    // The exception ends the parse at this value, so a later one cannot overwrite
                    // it. ParseEmulatorOptions builds its message from here.
                    refusal = Refusal{name, text};
                    return "bad value for " + std::string(name);
                },
                value));
    }

    // Holds for the flags added after this call, until the next one.
    void group(const char* name) { group_ = name; }

private:
    CLI::App& app_;
    Refusal& refusal_;
    std::string group_;
};

// The stores keep a reference to `options` and run during the parse, so values land there
// directly, and some may be set even when the parse ends in help or an error.
void AddFlags(CLI::App& app, EmulatorOptions& options, Refusal& refusal) {
    // A fresh object, so the help shows the built-in defaults whatever `options` holds by now.
    const EmulatorOptions defaults;
    Flags flags(app, refusal);

    flags.group("Addresses");
    flags.add("--ip", "ADDRESS",
              "the reader's address (default " + AddressToText(defaults.readerAddress) + ")",
              Address, [&](std::uint32_t address) { options.readerAddress = address; });
    flags.add("--server", "ADDRESS",
              "the only server address answered (default " + AddressToText(defaults.serverAddress) +
                  ")",
              Address, [&](std::uint32_t address) { options.serverAddress = address; });
    flags.add("--port", "PORT",
              "UDP port (default " + std::to_string(defaults.port) +
                  "; 0 takes any free port, printed when ready)",
              Word, [&](std::uint16_t port) { options.port = port; });

    flags.group("Reader state");
    flags.add(
        "--version", "TEXT",
        "version text, at most " + std::to_string(kMaxVersionText) + " bytes (default \"" +
            defaults.version + "\")",
        [](const std::string& value) {
            return value.size() <= kMaxVersionText ? std::optional<std::string>(value)
                                                   : std::nullopt;
        },
        [&](const std::string& version) { options.version = version; });
    flags.add("--serial", "HEX",
              "the " + std::to_string(kSerialSize) + "-byte serial record as " +
                  std::to_string(2 * kSerialSize) + " hexadecimal digits, byte 0 first\n(default " +
                  SerialToHex(defaults.serial) + ")",
              SerialFromHex, [&](const Serial& serial) { options.serial = serial; });
    // Like --memtime and --dumping, it sets the one channel record that both channels start from.
    flags.add("--active", "N",
              "both channels' initial activity word (default " +
                  std::to_string(defaults.channel.active) + ")",
              Word, [&](std::uint16_t active) { options.channel.active = active; });
    flags.add("--memtime", "N",
              "both channels' initial tag memory time, 0 to " + std::to_string(kWordMaximum) +
                  " (default " + std::to_string(defaults.channel.memTime) + ")",
              Word, [&](std::uint16_t memTime) { options.channel.memTime = memTime; });
    flags.add("--dumping", "N",
              "both channels' initial dumping, 0 to " + std::to_string(kWordMaximum) +
                  " (default " + std::to_string(defaults.channel.dumping) + ")",
              Word, [&](std::uint16_t dumping) { options.channel.dumping = dumping; });
    flags.add(
        "--capacity", "N",
        "places in the transaction memory, at least " +
            std::to_string(TransactionMemory::kMinCapacity) + " (default " +
            std::to_string(defaults.capacity) +
            "); when\nonly one place is left, it takes a \"Stack overflow\" record and further\n"
            "events are lost until the library has taken some",
        [](const std::string& value) {
            const auto number = WholeNumber(value, 1000000);
            // The lower limit comes from the memory itself; the upper one, a million places, is
            // set by the reader above.
            return number && *number >= TransactionMemory::kMinCapacity ? number : std::nullopt;
        },
        [&](unsigned long long capacity) {
            options.capacity = static_cast<std::size_t>(capacity);
        });

    flags.group("Traffic");
    flags.add(
        "--rate", "R",
        "generated gate events a second, 0 for none (default " + Number(defaults.rate) + ")",
        [](const std::string& value) { return RealNumber(value, 0, 1000); },
        [&](double rate) { options.rate = rate; });
    flags.add(
        "--events", "N",
        "the traffic ends after N generated events, 0 for no end (default " +
            std::to_string(defaults.events) + ")",
        [](const std::string& value) { return WholeNumber(value, 1000000000); },
        [&](unsigned long long events) { options.events = events; });

    flags.group("Faults (for tests and rehearsals)");
    flags.add("--drop", "P", "chance 0 to 1 that a request, and separately an answer, is lost",
              Chance, [&](double chance) { options.faults.drop = chance; });
    flags.add("--corrupt", "P", "chance 0 to 1 that an answer has one bit flipped", Chance,
              [&](double chance) { options.faults.corrupt = chance; });
    flags.add("--duplicate", "P", "chance 0 to 1 that an answer is sent twice", Chance,
              [&](double chance) { options.faults.duplicate = chance; });
    flags.add(
        "--delay", "MS", "send every answer MS milliseconds late",
        [](const std::string& value) { return WholeNumber(value, 60000); },
        [&](unsigned long long delay) { options.faults.delay = std::chrono::milliseconds(delay); });
    // Failures are kept by command: different commands add up, while a second code for the same
    // command replaces the first.
    flags.add("--fail", "COMMAND=CODE",
              "make COMMAND fail with CODE by its real cause: 1 refuse the argument,\n"
              "2 unknown command, 3 damaged checksum, 4 no answer, 6 answer that does\n"
              "not fit. May be repeated. COMMAND is a library function name:\n" +
                  CommandNamesText() + ".",
              FailureFromText, [&](const std::pair<Command, ForcedFailure>& failure) {
                  options.faults.fail[failure.first] = failure.second;
              });
    flags.add(
        "--seed", "N",
        "seed of the faults and the traffic, so a run repeats (default " +
            std::to_string(defaults.faults.seed) + ")",
        [](const std::string& value) { return WholeNumber(value, ~0ull); },
        [&](unsigned long long seed) { options.faults.seed = seed; });

    flags.group("Reporting");
    flags.add(
        "--ready-fd", "N",
        "once listening, write the port and a line end to file descriptor N and\n"
        "close it, for a program that starts the emulator on port 0",
        [](const std::string& value) { return WholeNumber(value, kLargestFd); },
        [&](unsigned long long fd) { options.readyFd = static_cast<int>(fd); });
    flags.add(
        "--state-file", "PATH", StateKeysText(),
        [](const std::string& value) {
            // An empty path is refused here, so a stateFile set by the flag is never empty.
            return value.empty() ? std::nullopt : std::optional<std::string>(value);
        },
        [&](const std::string& path) { options.stateFile = path; });
    // Last, so that the help lists it last.
    app.set_help_flag("-h,--help", "this text")->group("Reporting");
}

// The program with every flag, reading into `options`.
void SetUpProgram(CLI::App& app, EmulatorOptions& options, Refusal& refusal) {
    app.description(
        "Plays a Zelkor reader on a loopback address, for the reader library and the wizard.\n"
        "It answers only datagrams from its server address and prints one line when it is "
        "ready.\nSIGINT or SIGTERM ends it (status 0); SIGUSR1 writes the state file.");
    app.formatter(std::make_shared<HelpLayout>());
    // Unknown arguments are collected in remaining() instead of being thrown, which lets
    // ParseEmulatorOptions word the message and rank it against a bad value.
    app.allow_extras();
    AddFlags(app, options, refusal);
}

} // namespace

bool AddressFromText(const std::string& text, std::uint32_t& address) {
    // The refusal's wording is the flag parser's own ("bad value for --ip: ..."), so the name
    // given here is never shown.
    try {
        // Assigned only when the conversion did not throw, so `address` keeps its value on
        // failure.
        address = IpArgumentToInt("address", text);
    } catch (const ConvertError&) {
        return false;
    }
    return true;
}

std::string AddressToText(std::uint32_t address) {
    return IpIntToStr(address);
}

// The catch clauses go from the special to the general: the first three types all derive from
// ParseError, which would take them if it stood first. `error` is written only for
// ParseOutcome::Error.
ParseOutcome ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                  EmulatorOptions& options, std::string& error) {
    CLI::App app("", "zelkor-emu");
    Refusal refusal;
    SetUpProgram(app, options, refusal);
    try {
        // CLI11 takes its arguments last first.
        std::vector<std::string> lastFirst(arguments.rbegin(), arguments.rend());
        app.parse(lastFirst);
    } catch (const CLI::Success&) {
        return ParseOutcome::Help;
    } catch (const CLI::ArgumentMismatch&) {
        // A flag runs out of values only at the end of the line: the last argument is the flag
        // (with "=" when its value was empty).
        const std::string& last = arguments.back();
        // "--port=" is reported as "--port"; without an '=' find gives npos and the whole argument
        // is kept.
        error = "unknown flag or missing value: " + last.substr(0, last.find('='));
        return ParseOutcome::Error;
    } catch (const CLI::ValidationError&) {
        // The values are checked before the help flag and the unknown flags are looked at:
        // both come first.
        if (app.get_help_ptr()->count() > 0) {
            return ParseOutcome::Help;
        }
        // With unknown arguments present, nothing is returned here and control goes on to the
        // check after the try block. So "--bogus 1 --port x" reports --bogus, not the bad port.
        if (app.remaining().empty()) {
            error = "bad value for " + refusal.flag + ": " + refusal.value;
            return ParseOutcome::Error;
        }
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return ParseOutcome::Error;
    }
    const std::vector<std::string> unknown = app.remaining();
    if (!unknown.empty()) {
        // A single leftover at the very end may be a flag still waiting for its value, so the
        // message names both causes: "--bogus" alone gets the longer wording, "--bogus 5" leaves
        // two arguments and gets the shorter.
        const bool last = unknown.front() == arguments.back() && unknown.size() == 1;
        error = (last ? "unknown flag or missing value: " : "unknown flag: ") + unknown.front();
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

std::string EmulatorHelpText() {
    // Needed only because the flags must refer to something: nothing is parsed here, so neither
    // object is ever written.
    EmulatorOptions options;
    Refusal refusal;
    CLI::App app("", "zelkor-emu");
    SetUpProgram(app, options, refusal);
    return app.help();
}

} // namespace zelkor
