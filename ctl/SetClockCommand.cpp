#include "ctl/Subcommands.h"

#include "convert/DateTime.h"
#include "ctl/ExitStatus.h"
#include <zelkor/ZelkorDll.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace {

const char* const kAtForm = "\"YYYY-MM-DD HH:MM:SS\"";

// How --at is written: D a digit, every other character itself.
constexpr std::string_view kAtPattern = "DDDD-DD-DD DD:DD:DD";

int Field(const std::string& text, std::size_t from, std::size_t length) {
    return std::stoi(text.substr(from, length));
}

// A local time typed as "YYYY-MM-DD HH:MM:SS": none when the text has another form, or names a
// day that does not exist or a time the clock skips (the hour the clocks go forward).
std::optional<LocalDateTime> LocalTimeFromText(const std::string& text) {
    if (text.size() != kAtPattern.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kAtPattern[i] == 'D' ? !digit : text[i] != kAtPattern[i]) {
            return std::nullopt;
        }
    }
    std::tm typed{};
    typed.tm_year = Field(text, 0, 4) - 1900;
    typed.tm_mon = Field(text, 5, 2) - 1;
    typed.tm_mday = Field(text, 8, 2);
    typed.tm_hour = Field(text, 11, 2);
    typed.tm_min = Field(text, 14, 2);
    typed.tm_sec = Field(text, 17, 2);
    typed.tm_isdst = -1;
    std::tm local = typed;
    std::mktime(&local);
    // mktime carries what does not exist (month 13, February 30, second 60, an hour skipped)
    // into what follows; year 0 has no place in the reader's calendar.
    const bool exists = local.tm_year == typed.tm_year && local.tm_mon == typed.tm_mon &&
                        local.tm_mday == typed.tm_mday && local.tm_hour == typed.tm_hour &&
                        local.tm_min == typed.tm_min && local.tm_sec == typed.tm_sec;
    if (!exists || typed.tm_year + 1900 < 1) {
        return std::nullopt;
    }
    return LocalDateTimeFromTm(local);
}

bool SetClock(const LocalDateTime& time, ReaderConnection& reader, Output& output) {
    // The reader counts whole seconds; what is printed is what it was given.
    if (!CHECKED(reader, SetDateTime, 1, PackTime(time), PackDate(time))) {
        return false;
    }
    output.clock(time);
    return true;
}

} // namespace

void AddSetClockCommand(CLI::App& program, Session& session) {
    auto at = std::make_shared<std::string>();
    CLI::App* command = NewCommand(
        program, "set-clock", "set the reader's clock to this computer's local time",
        "\nSets the reader's clock (date, time and day of the week) and prints what was set.");
    CLI::Option* atOption = command->add_option("--at", *at, "set this local time instead of now")
                                ->option_text(kAtForm);
    command->callback([&session, at, atOption] {
        std::optional<LocalDateTime> time;
        if (atOption->count() > 0) {
            time = LocalTimeFromText(*at);
            if (!time) {
                throw CLI::ValidationError("--at: '" + *at + "' is not a local time written as " +
                                           kAtForm);
            }
        } else {
            time = LocalDateTimeAt(std::time(nullptr));
            if (!time) {
                std::fprintf(stderr, "zelkor-ctl: set-clock: this computer's local time cannot be "
                                     "read; nothing was sent\n");
                session.setCommandStatus(kSystemFailedExitStatus);
                return;
            }
        }
        session.run([time](ReaderConnection& reader, Output& output) {
            return SetClock(*time, reader, output);
        });
    });
}
