// The lines zelkor-ctl prints for a transaction, also for records no emulated reader sends.
#include "ctl/Output.h"

#include <gtest/gtest.h>

namespace {

// Checks the exact text that two kinds of output code produce. Each RecordCase is turned into a
// TransactionRecord by Record() and formatted both as a tab-separated line and as JSON, and the
// results are compared as whole strings. Each LinesCase instead runs a function against an Output
// of the chosen format while standard output is captured. Column order, JSON key order and padding
// are therefore all part of what is checked.
struct RecordCase {
    const char* name;
    std::uint8_t channel;
    std::uint16_t event;
    std::uint16_t year;
    // These are raw bytes, so impossible values fit. Hour 123 is printed as it stands and makes
    // the JSON time null, but the text gets no "(invalid date)", since 30 April itself exists.
    std::uint8_t month, day, hour, minute, second;
    // 0 means no tag: the text column stays empty but keeps its tab, and JSON has null. 0xFFFFFFFF
    // is still an ordinary tag, 4294967295 in JSON.
    std::uint32_t tag;
    const char* text;
    const char* json;
};

// The text shows only the last two digits of the year, so 100 and 0 both give "00". Only year 0 is
// marked invalid, and JSON keeps the full number. 29 February passes because 2024 is a leap year;
// 31 April does not.
const RecordCase kRecords[] = {
    {"gate_is_on", 2, 0x3003, 2024, 5, 7, 9, 5, 3, 42,
     "2\t07-05-24 09:05:03\t0x0000002A\tGate is on",
     R"({"channel":2,"day":7,"event":12291,"hour":9,"minute":5,"month":5,"second":3,"tag":42,)"
     R"("text":"Gate is on","time":"2024-05-07T09:05:03","year":2024})"},
    {"no_tag", 1, 0x3005, 2024, 2, 29, 23, 59, 59, 0, "1\t29-02-24 23:59:59\t\tCar sensor on",
     R"({"channel":1,"day":29,"event":12293,"hour":23,"minute":59,"month":2,"second":59,)"
     R"("tag":null,"text":"Car sensor on","time":"2024-02-29T23:59:59","year":2024})"},
    {"highest_tag", 1, 0x3001, 100, 1, 1, 0, 0, 0, 0xFFFFFFFF,
     "1\t01-01-00 00:00:00\t0xFFFFFFFF\tNew tag found",
     R"({"channel":1,"day":1,"event":12289,"hour":0,"minute":0,"month":1,"second":0,)"
     R"("tag":4294967295,"text":"New tag found","time":"0100-01-01T00:00:00","year":100})"},
    {"event_without_text", 2, 0x301A, 2024, 5, 7, 9, 5, 3, 0, "2\t07-05-24 09:05:03\t\t",
     R"({"channel":2,"day":7,"event":12314,"hour":9,"minute":5,"month":5,"second":3,)"
     R"("tag":null,"text":"","time":"2024-05-07T09:05:03","year":2024})"},
    {"year_0", 0, 0x3103, 0, 5, 7, 9, 5, 3, 0, "0\t07-05-00 09:05:03 (invalid date)\t\tReader ON",
     R"({"channel":0,"day":7,"event":12547,"hour":9,"minute":5,"month":5,"second":3,)"
     R"("tag":null,"text":"Reader ON","time":null,"year":0})"},
    {"april_31", 1, 0x3004, 2023, 4, 31, 9, 5, 3, 0,
     "1\t31-04-23 09:05:03 (invalid date)\t\tGate is off",
     R"({"channel":1,"day":31,"event":12292,"hour":9,"minute":5,"month":4,"second":3,)"
     R"("tag":null,"text":"Gate is off","time":null,"year":2023})"},
    {"hour_123", 1, 0x3004, 2023, 4, 30, 123, 5, 3, 0, "1\t30-04-23 123:05:03\t\tGate is off",
     R"({"channel":1,"day":30,"event":12292,"hour":123,"minute":5,"month":4,"second":3,)"
     R"("tag":null,"text":"Gate is off","time":null,"year":2023})"},
};

class TransactionLine : public ::testing::TestWithParam<RecordCase> {};

TransactionRecord Record(const RecordCase& c) {
    // The braces value-initialise the record, so a field not assigned below is not left
    // indeterminate.
    TransactionRecord record{};
    record.channel = c.channel;
    record.eventCode = c.event;
    record.year = c.year;
    record.month = c.month;
    record.day = c.day;
    record.hour = c.hour;
    record.minute = c.minute;
    record.second = c.second;
    record.tag = c.tag;
    return record;
}

TEST_P(TransactionLine, AsText) {
    EXPECT_EQ(TransactionToText(Record(GetParam())), GetParam().text);
}

TEST_P(TransactionLine, AsJson) {
    EXPECT_EQ(TransactionToJson(Record(GetParam())), GetParam().json);
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ctl, TransactionLine, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines of the other commands, and the escapes of a version text that a script must read back.
struct LinesCase {
    const char* name;
    Output::Format format;
    void (*write)(Output&);
    const char* lines;
};

void WriteIdentity(Output& output) {
    // A version as the reader's code page may give it: quotes, a backslash, control characters and
    // letters beyond ASCII (UTF-8).
    output.identity("ZR \"1\" a\\b\tc\x01\x1F\xC3\xA9\xE2\x82\xAC/", "108-17-00012A");
}

void WriteClock(Output& output) {
    output.clock(LocalDateTime{100, 1, 2, 3, 4, 5});
}

void WriteChannels(Output& output) {
    // The values are channel, active, memtime and dumping, in that order. Five-digit numbers next
    // to two-digit ones show that the text columns stay aligned.
    const ChannelValues channels[] = {{1, 1, 35, 40}, {2, 0, 60000, 65535}};
    output.channels(channels, 2);
}

void WriteOneChannel(Output& output) {
    // A single channel is expected as a bare JSON object, without the "channels" array around it.
    // Its memtime of 0 is printed as 0, not null.
    const ChannelValues channel{2, 1, 0, 7};
    output.channels(&channel, 1);
}

void WriteCleared(Output& output) {
    output.cleared();
}

const LinesCase kLines[] = {
    {"identity_text", Output::Format::Text, WriteIdentity,
     "version: ZR \"1\" a\\b\tc\x01\x1F\xC3\xA9\xE2\x82\xAC/\nserial: 108-17-00012A\n"},
    {"identity_json", Output::Format::Json, WriteIdentity,
     R"({"serial":"108-17-00012A","version":"ZR \"1\" a\\b\tc\u0001\u001f)"
     "\xC3\xA9\xE2\x82\xAC/\"}\n"},
    {"clock_text", Output::Format::Text, WriteClock, "clock set: 0100-01-02 03:04:05\n"},
    {"clock_json", Output::Format::Json, WriteClock, "{\"clock\":\"0100-01-02T03:04:05\"}\n"},
    {"channels_text", Output::Format::Text, WriteChannels,
     "channel  active  memtime  dumping\n1        1       35       40\n"
     "2        0       60000    65535\n"},
    {"channels_json", Output::Format::Json, WriteChannels,
     R"({"channels":[{"active":1,"channel":1,"dumping":40,"memtime":35},)"
     R"({"active":0,"channel":2,"dumping":65535,"memtime":60000}]})"
     "\n"},
    {"one_channel_json", Output::Format::Json, WriteOneChannel,
     "{\"active\":1,\"channel\":2,\"dumping\":7,\"memtime\":0}\n"},
    {"cleared_text", Output::Format::Text, WriteCleared, "transactions cleared\n"},
    {"cleared_json", Output::Format::Json, WriteCleared, "{\"cleared\":true}\n"},
};

class OutputLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(OutputLines, AsPrinted) {
    // Built before the capture starts, so only what the write function prints is compared.
    Output output(GetParam().format);
    ::testing::internal::CaptureStdout();
    GetParam().write(output);
    // Fetching the captured text also ends the capture and restores standard output, so it must
    // follow the write.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Ctl, OutputLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
