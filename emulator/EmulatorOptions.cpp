#include "EmulatorOptions.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <sstream>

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
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
        return false;
    }
    address = ntohl(parsed.s_addr);
    return true;
}

std::string AddressToText(std::uint32_t address) {
    std::ostringstream text;
    text << (address >> 24) << '.' << ((address >> 16) & 0xFF) << '.' << ((address >> 8) & 0xFF)
         << '.' << (address & 0xFF);
    return text.str();
}

ParseOutcome ParseEmulatorOptions(const std::vector<std::string>& arguments,
                                  EmulatorOptions& options, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            return ParseOutcome::Help;
        }
        if (i + 1 >= arguments.size()) {
            error = "unknown flag or missing value: " + flag;
            return ParseOutcome::Error;
        }
        const std::string& value = arguments[++i];
        unsigned long long number = 0;
        bool valid = true;
        if (flag == "--ip") {
            valid = AddressFromText(value, options.readerAddress);
        } else if (flag == "--server") {
            valid = AddressFromText(value, options.serverAddress);
        } else if (flag == "--port") {
            valid = WholeNumber(value, 65535, number);
            options.port = static_cast<std::uint16_t>(number);
        } else if (flag == "--version") {
            valid = value.size() <= kMaxVersionText;
            options.version = value;
        } else if (flag == "--serial") {
            valid = SerialFromHex(value, options.serial);
        } else if (flag == "--memtime") {
            valid = WholeNumber(value, 65535, number);
            options.channel.memTime = static_cast<std::uint16_t>(number);
        } else if (flag == "--dumping") {
            valid = WholeNumber(value, 65535, number);
            options.channel.dumping = static_cast<std::uint16_t>(number);
        } else if (flag == "--active") {
            valid = WholeNumber(value, 65535, number);
            options.channel.active = static_cast<std::uint16_t>(number);
        } else if (flag == "--capacity") {
            valid =
                WholeNumber(value, 1000000, number) && number >= TransactionMemory::kMinCapacity;
            options.capacity = static_cast<std::size_t>(number);
        } else if (flag == "--rate") {
            valid = RealNumber(value, 0, 1000, options.rate);
        } else if (flag == "--drop") {
            valid = RealNumber(value, 0, 1, options.faults.drop);
        } else if (flag == "--corrupt") {
            valid = RealNumber(value, 0, 1, options.faults.corrupt);
        } else if (flag == "--duplicate") {
            valid = RealNumber(value, 0, 1, options.faults.duplicate);
        } else if (flag == "--delay") {
            valid = WholeNumber(value, 60000, number);
            options.faults.delay = std::chrono::milliseconds(number);
        } else if (flag == "--fail") {
            valid = FailureFromText(value, options.faults);
        } else if (flag == "--seed") {
            valid = WholeNumber(value, ~0ull, number);
            options.faults.seed = number;
        } else if (flag == "--state-file") {
            valid = !value.empty();
            options.stateFile = value;
        } else {
            error = "unknown flag: " + flag;
            return ParseOutcome::Error;
        }
        if (!valid) {
            error = "bad value for " + flag + ": " + value;
            return ParseOutcome::Error;
        }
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
