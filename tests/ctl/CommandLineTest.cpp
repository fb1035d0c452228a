// zelkor-ctl's command line read in-process: nothing here starts the library or sends.
#include "ctl/CommandLine.h"
#include "ctl/Session.h"
#include "ctl/Subcommands.h"

#include <zelkor/ZelkorResultText.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Args = std::vector<std::string>;

// The program as zelkor-ctl builds it, after a parse of `arguments` that was refused.
class RefusedParse {
public:
    explicit RefusedParse(const Args& arguments) : session_(SetUp(program_)) {
        AddCommands(program_, session_);
        Args lastFirst(arguments.rbegin(), arguments.rend());
        try {
            program_.parse(lastFirst);
        } catch (const CLI::ParseError& error) {
            what_ = error.what();
            return;
        }
        ADD_FAILURE() << "the parse was not refused";
    }

    const CLI::App& program() const { return program_; }
    // The refusal's own text.
    const std::string& what() const { return what_; }

private:
    static CLI::App& SetUp(CLI::App& program) {
        SetUpProgram(program);
        return program;
    }

    CLI::App program_;
    Session session_;
    std::string what_;
};

const char* const kCommandList =
    "the commands are info, set-clock, settings, configure, audit and clear";

struct UsageCase {
    const char* name;
    Args arguments;
    // An error of the type CLI11 throws for these arguments, in other words than its own.
    std::function<std::unique_ptr<CLI::ParseError>()> reworded;
    const char* expected; // the line zelkor-ctl prints; empty: the reworded error's own text
};

const UsageCase kUsages[] = {
    {"no_command",
     {"--reader", "127.0.0.199", "--host", "127.0.0.72"},
     [] { return std::make_unique<CLI::RequiredError>("something"); },
     "no command given; "},
    {"unknown_command",
     {"--reader", "127.0.0.199", "--host", "127.0.0.72", "status"},
     [] { return std::make_unique<CLI::RequiredError>("something"); },
     "unknown command 'status'; "},
    {"unknown_command_without_addresses",
     {"status"},
     [] { return std::make_unique<CLI::RequiredError>("--reader"); },
     "unknown command 'status'; "},
    // A missing address is no missing command, though CLI11 throws the same type for both.
    {"no_reader_no_command",
     {"--host", "127.0.0.72"},
     [] { return std::make_unique<CLI::RequiredError>("the reader's address"); },
     ""},
    {"extra_argument_after_a_command",
     {"--reader", "127.0.0.199", "--host", "127.0.0.72", "info", "extra"},
     [] { return std::make_unique<CLI::ExtrasError>("anything", CLI::ExitCodes::ExtrasError); },
     ""},
};

class CtlUsageText : public ::testing::TestWithParam<UsageCase> {};

// What the line says is judged by the error's type and by what the parse found: CLI11 may word
// its messages differently in another release.
TEST_P(CtlUsageText, DoesNotDependOnCLI11sWording) {
    const UsageCase& c = GetParam();
    const RefusedParse parse(c.arguments);
    const std::unique_ptr<CLI::ParseError> reworded = c.reworded();
    const std::string text = UsageErrorText(parse.program(), *reworded);
    if (*c.expected == '\0') {
        EXPECT_EQ(text, reworded->what());
    } else {
        EXPECT_EQ(text, c.expected + std::string(kCommandList));
    }
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlUsageText, ::testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

// The help's exit statuses list every result code with its text from the one table.
TEST(CtlProgramHelp, ListsEveryResultCodeWithItsText) {
    const RefusedParse parse({"--help"});
    const std::string help = parse.program().help();
    const int highest = ZELKOR_RESULT_TEXT_COUNT - 1;
    EXPECT_NE(help.find("\n  1-" + std::to_string(highest) + "  the library's result code"),
              std::string::npos)
        << help;
    for (int code = 1; code <= highest; ++code) {
        const std::string entry = std::to_string(code) + ' ' + ZelkorResultText(code);
        EXPECT_NE(help.find(entry), std::string::npos) << entry << " is missing from:\n" << help;
    }
    EXPECT_EQ(help.find(std::to_string(highest + 1) + ' ' + ZelkorResultText(highest + 1)),
              std::string::npos);
}

// set-clock's --at, read without any library's calendar: every text that is no local time is
// refused before anything is sent (a mistake here would send, to an address where nobody
// listens). The clock goes forward at 02:00 on 31 March 2024 in the zone used.
class CtlAtRefused : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        previousZone_ = zone == nullptr ? std::nullopt : std::optional<std::string>(zone);
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (previousZone_) {
            setenv("TZ", previousZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previousZone_;
};

TEST_P(CtlAtRefused, AsAUsageError) {
    const RefusedParse parse(
        {"--reader", "127.0.0.157", "--host", "127.0.0.72", "set-clock", "--at", GetParam()});
    EXPECT_EQ(parse.what(), std::string("--at: '") + GetParam() +
                                "' is not a local time written as \"YYYY-MM-DD HH:MM:SS\"");
}

INSTANTIATE_TEST_SUITE_P(Ctl, CtlAtRefused,
                         ::testing::Values("2023-02-29 10:00:00", "2024-04-31 12:00:00",
                                           "2024-13-01 00:00:00", "2024-00-10 00:00:00",
                                           "2024-01-01 24:00:00", "2024-01-01 23:60:00",
                                           "2024-01-01 23:59:60", "0000-01-01 00:00:00",
                                           "2024-03-31 02:30:00", "2024-3-15 14:05:09",
                                           "2024-03-15T14:05:09", "2024-03-15 14:05:09 ",
                                           " 2024-03-15 14:05:9", "+024-03-15 14:05:09", ""));

} // namespace
