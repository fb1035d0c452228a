// A record as the row it is stored as: the key's fields as the reader sent them, no tag and no
// real time as nulls, the event's text as the audit list shows it.
#include "ctl/store/TransactionRow.h"

#include <gtest/gtest.h>

namespace {

TransactionRecord Record(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                         std::uint8_t hour, std::uint32_t tag, std::uint16_t event) {
    TransactionRecord record{};
    record.number = 513;
    record.channel = 2;
    record.eventCode = event;
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = 5;
    record.second = 3;
    record.tag = tag;
    return record;
}

struct RowCase {
    const char* name;
    TransactionRecord record;
    std::optional<std::uint32_t> tag;
    std::optional<std::string> time;
    std::string text;
};

class TransactionRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(TransactionRowTest, KeepsTheFieldsAndMakesTheTexts) {
    const RowCase& c = GetParam();
    // The record's fields are read by value ({}): packed, they are not aligned for a reference.
    const StoredTransaction row = ToStoredTransaction("127.0.0.140", c.record);
    EXPECT_EQ(row.reader, "127.0.0.140");
    EXPECT_EQ(row.number, 513);
    EXPECT_EQ(row.channel, 2);
    EXPECT_EQ(row.event, std::uint16_t{c.record.eventCode});
    EXPECT_EQ(row.when.year, std::uint16_t{c.record.year});
    EXPECT_EQ(row.when.month, std::uint8_t{c.record.month});
    EXPECT_EQ(row.when.day, std::uint8_t{c.record.day});
    EXPECT_EQ(row.when.hour, std::uint8_t{c.record.hour});
    EXPECT_EQ(row.when.minute, 5);
    EXPECT_EQ(row.when.second, 3);
    EXPECT_EQ(row.tag, c.tag);
    EXPECT_EQ(row.time, c.time);
    EXPECT_EQ(row.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TransactionRowTest,
    ::testing::Values(
        RowCase{"gate_on", Record(2024, 5, 7, 9, 42, 0x3003), 42u,
                std::string("2024-05-07T09:05:03"), "Gate is on"},
        RowCase{"no_tag", Record(2024, 5, 7, 9, 0, 0x3103), std::nullopt,
                std::string("2024-05-07T09:05:03"), "Reader ON"},
        RowCase{"code_without_text", Record(2024, 5, 7, 9, 0, 0x301A), std::nullopt,
                std::string("2024-05-07T09:05:03"), ""},
        RowCase{"short_year", Record(24, 5, 7, 9, 0, 0x3019), std::nullopt,
                std::string("0024-05-07T09:05:03"), "Stack overflow"},
        RowCase{"leap_day", Record(2024, 2, 29, 23, 1, 0x3001), 1u,
                std::string("2024-02-29T23:05:03"), "New tag found"},
        RowCase{"no_leap_day", Record(2023, 2, 29, 9, 1, 0x3001), 1u, std::nullopt,
                "New tag found"},
        RowCase{"year_0", Record(0, 1, 1, 9, 1, 0x3001), 1u, std::nullopt, "New tag found"},
        RowCase{"month_13", Record(2024, 13, 1, 9, 1, 0x3001), 1u, std::nullopt, "New tag found"},
        RowCase{"hour_24", Record(2024, 5, 7, 24, 1, 0x3001), 1u, std::nullopt, "New tag found"},
        RowCase{"hour_123", Record(2024, 5, 7, 123, 0xFFFFFFFFu, 0x3104), 0xFFFFFFFFu, std::nullopt,
                "Reader off"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
