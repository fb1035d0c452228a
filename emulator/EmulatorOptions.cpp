#include "emulator/EmulatorOptions.h"

#include "convert/Address.h"
#include "convert/TextHelpers.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <functional>

namespace zelkor {
namespace {

bool WholeNumber(const std::string& text, unsigned long long high, unsigned long long& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value <= high;
}

bool RealNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool SerialFromHex(const std::string& text, std::array<std::uint8_t, kSerialSize>& serial) {
    if (text.size() != 2 * kSerialSize) {
        return false;
    }
    for (std::size_t i = 0; i < kSerialSize; ++i) {
        const std::string pair = text.substr(2 * i, 2);
        char* end = nullptr;
        const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
        if (*end != '\0' || pair.find_first_of("+- x") != std::string::npos) {
            return false;
        }
        serial[i] = static_cast<std::uint8_t>(byte);
    }
    return true;
}

bool FailureFromText(const std::string& text, FaultSettings& faults) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::optional<Command> command = CommandFromName(text.substr(0, equals));
    unsigned long long code = 0;
    if (!command || !WholeNumber(text.substr(equals + 1), 255, code)) {
        return false;
    }
    const std::optional<ForcedFailure> failure = ForcedFailureFromCode(static_cast<int>(code));
    if (!failure) {
        return false;
    }
    faults.fail[*command] = *failure;
    return true;
}

} // namespace

bool AddressFromText(const std::string& text, std::uint32_t& address) {
    // The refusal's wording is the flag parser's own ("bad value for --ip: ..."), so the name
    // given here is never shown.
    try {
        address = IpArgumentToInt("address", text);
    } catch (const ConvertError&) {
        return false;
    }
    return true;
}

std::string AddressToText(std::uint32_t address) {
    return IpIntToStr(address);
}

ParseOutcome ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                  EmulatorOptions& options, std::string& error) {
    CLI::App app("zelkor-emu", "zelkor-emu");
    app.allow_extras();
    // The first value refused, in the order the flags are declared below.
    std::string refusedFlag;
    std::string refusedValue;
    // Every flag takes one value and may be given again; each value given is read in order,
    // so the last one counts (and every --fail adds a failure).
    auto flag = [&](const char* name, std::function<bool(const std::string&)> read) {
        app.add_option_function<std::vector<std::string>>(
               name,
               [&refusedFlag, &refusedValue, name, read](const std::vector<std::string>& values) {
                   for (const std::string& value : values) {
                       if (!read(value) && refusedFlag.empty()) {
                           refusedFlag = name;
                           refusedValue = value;
                       }
                   }
               })
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    auto word = [](std::uint16_t& target) {
        return [&target](const std::string& value) {
            unsigned long long number = 0;
            const bool valid = WholeNumber(value, 65535, number);
            target = static_cast<std::uint16_t>(number);
            return valid;
        };
    };
    auto chance = [](double& target) {
        return [&target](const std::string& value) { return RealNumber(value, 0, 1, target); };
    };

    flag("--ip",
         [&](const std::string& value) { return AddressFromText(value, options.readerAddress); });
    flag("--server",
         [&](const std::string& value) { return AddressFromText(value, options.serverAddress); });
    flag("--port", word(options.port));
    flag("--version", [&](const std::string& value) {
        options.version = value;
        return value.size() <= kMaxVersionText;
    });
    flag("--serial",
         [&](const std::string& value) { return SerialFromHex(value, options.serial); });
    flag("--memtime", word(options.channel.memTime));
    flag("--dumping", word(options.channel.dumping));
    flag("--active", word(options.channel.active));
    flag("--capacity", [&](const std::string& value) {
        unsigned long long number = 0;
        const bool valid =
            WholeNumber(value, 1000000, number) && number >= TransactionMemory::kMinCapacity;
        options.capacity = static_cast<std::size_t>(number);
        return valid;
    });
    flag("--rate",
         [&](const std::string& value) { return RealNumber(value, 0, 1000, options.rate); });
    flag("--drop", chance(options.faults.drop));
    flag("--corrupt", chance(options.faults.corrupt));
    flag("--duplicate", chance(options.faults.duplicate));
    flag("--delay", [&](const std::string& value) {
        unsigned long long number = 0;
        const bool valid = WholeNumber(value, 60000, number);
        options.faults.delay = std::chrono::milliseconds(number);
        return valid;
    });
    flag("--fail",
         [&](const std::string& value) { return FailureFromText(value, options.faults); });
    flag("--seed", [&](const std::string& value) {
        unsigned long long number = 0;
        const bool valid = WholeNumber(value, ~0ull, number);
        options.faults.seed = number;
        return valid;
    });
    flag("--state-file", [&](const std::string& value) {
        options.stateFile = value;
        return !value.empty();
    });

    try {
        // CLI11 takes its arguments last first.
        std::vector<std::string> lastFirst(arguments.rbegin(), arguments.rend());
        app.parse(lastFirst);
    } catch (const CLI::CallForHelp&) {
        return ParseOutcome::Help;
    } catch (const CLI::ParseError& failure) {
        // A flag without its value; CLI11 names the flag before the first colon.
        const std::string text = failure.what();
        error = "unknown flag or missing value: " + text.substr(0, text.find(':'));
        return ParseOutcome::Error;
    }
    const std::vector<std::string> unknown = app.remaining();
    if (!unknown.empty()) {
        const bool last = unknown.front() == arguments.back() && unknown.size() == 1;
        error = (last ? "unknown flag or missing value: " : "unknown flag: ") + unknown.front();
        return ParseOutcome::Error;
    }
    if (!refusedFlag.empty()) {
        error = "bad value for " + refusedFlag + ": " + refusedValue;
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

std::string EmulatorHelpText() {
    return R"(Usage: zelkor-emu [flag value]...
Plays a Zelkor reader on a loopback address, for the reader library and the wizard.
It answers only datagrams from its server address and prints one line when it is ready.
SIGINT or SIGTERM ends it (status 0); SIGUSR1 writes the state file.

Addresses:
  --ip ADDRESS         the reader's address (default 127.0.0.199)
  --server ADDRESS     the only server address answered (default 127.0.0.72)
  --port PORT          UDP port (default 40110; 0 takes any free port, printed when ready)
Reader state:
  --version TEXT       version text, at most 127 bytes (default "Zelkor reader emulator 1.0")
  --serial HEX         the 16-byte serial record as 32 hexadecimal digits, byte 0 first
                       (default 2A010017050301000000000000000000)
  --active N           both channels' initial activity word (default 1)
  --memtime N          both channels' initial tag memory time, 0 to 65535 (default 30)
  --dumping N          both channels' initial dumping, 0 to 65535 (default 0)
  --capacity N         places in the transaction memory, at least 2 (default 1000); when
                       only one place is left, it takes a "Stack overflow" record and further
                       events are lost until the library has taken some
Traffic:
  --rate R             generated gate events a second, 0 for none (default 1)
Faults (for tests and rehearsals):
  --drop P             chance 0 to 1 that a request, and separately an answer, is lost
  --corrupt P          chance 0 to 1 that an answer has one bit flipped
  --duplicate P        chance 0 to 1 that an answer is sent twice
  --delay MS           send every answer MS milliseconds late
  --fail COMMAND=CODE  make COMMAND fail with CODE by its real cause: 1 refuse the argument,
                       2 unknown command, 3 damaged checksum, 4 no answer, 6 answer that does
                       not fit. COMMAND is a library function name: DllStart (the greeting),
                       GetVersionStr, ReadSerial, SetDateTime, GetRfChannelsStat,
                       SetChannelActivity, GetTagMemTime, SetTagMemTime, GetDumping,
                       SetDumping, AskTransaction, ClearTransactions. May be repeated.
  --seed N             seed of the faults and the traffic, so a run repeats (default 1)
Reporting:
  --state-file PATH    write key=value lines on SIGUSR1 and at exit: clock, active1, active2,
                       memtime1, memtime2, dumping1, dumping2, held, recorded, handed_over,
                       lost, clears, requests, answers, ignored
  --help               this text
)";
}

} // namespace zelkor
