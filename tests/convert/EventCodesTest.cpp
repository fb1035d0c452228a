/*
 * Walks the whole event table for uniqueness and lookup, then looks up a few named constants and
 * two absent codes through FindEventCode.
 */
#include "convert/EventCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zelkor::event::EventCode;
using zelkor::event::FindEventCode;
using zelkor::event::kEventCodes;

// One row per code and per name: a row copied and left half-edited shows here.
TEST(EventCodesTest, EachCodeAndEachNameHasOneRow) {
    std::set<std::uint16_t> codes;
    std::set<std::string> names;
    for (const EventCode& row : kEventCodes) {
        EXPECT_TRUE(codes.insert(row.code).second) << std::hex << row.code;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_NE(std::string(row.text), "") << row.name;
        // Compares addresses: the lookup must hand back the table's own row, so an equal copy
        // would not do.
        EXPECT_EQ(FindEventCode(row.code), &row) << row.name;
    }
    // Counts distinct codes, so adding or removing a row means changing this number too.
    EXPECT_EQ(codes.size(), 29u);
}

TEST(EventCodesTest, TheNamedConstantsAreTheTablesCodes) {
    namespace event = zelkor::event;
    EXPECT_STREQ(FindEventCode(event::NewTagFound)->name, "NewTagFound");
    EXPECT_STREQ(FindEventCode(event::StackCleared)->text, "Stack cleared");
    EXPECT_STREQ(FindEventCode(event::StackOverflow)->text, "Stack overflow");
    EXPECT_STREQ(FindEventCode(event::ReaderOn)->text, "Reader ON");
    // A code without a row gives a null pointer, and zero is no exception.
    EXPECT_EQ(FindEventCode(0x3105), nullptr);
    EXPECT_EQ(FindEventCode(0), nullptr);
}

} // namespace
