// The one reading and writing of the dotted address text, for the window, zelkor-ctl, the
// emulator's flags and the call trace.
#include "convert/Address.h"
#include "convert/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The one reading of the groups that the conversion and the range check share.
TEST(AddressGroupsTest, SplitsAsTheConversionReads) {
    using Groups = std::array<std::u16string, 4>;
    // There are four groups whatever the text holds: blanks inside a group vanish, so "1 5"
    // becomes "15", missing groups are empty, and a fifth is ignored.
    EXPECT_EQ(AddressGroups(u"192.168.0  .199"), (Groups{u"192", u"168", u"0", u"199"}));
    EXPECT_EQ(AddressGroups(u"1 5.2"), (Groups{u"15", u"2", u"", u""}));
    EXPECT_EQ(AddressGroups(u"1.2.3.4.5"), (Groups{u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(AddressGroups(u""), Groups{});
}

struct IpCase {
    const char16_t* text;
    std::uint32_t expected;
};

class IpStrToIntTest : public testing::TestWithParam<IpCase> {};

TEST_P(IpStrToIntTest, AddsTheGroupsFromTheTopByteDown) {
    const auto& c = GetParam();
    EXPECT_EQ(IpStrToInt(c.text), c.expected) << std::hex << "got 0x" << IpStrToInt(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IpStrToIntTest,
    testing::Values(IpCase{u"192.168.0  .199", 0xC0A800C7u},
                    IpCase{u"192.168.0  . 72", 0xC0A80048u}, IpCase{u"1 5.0.0.0", 0x0F000000u},
                    IpCase{u"10.1", 0x0A010000u}, IpCase{u"", 0u}, IpCase{u"   .   .   .   ", 0u},
                    IpCase{u"1.2.3.4.5", 0x01020304u}, IpCase{u"1.2.3.300", 0x0102042Cu},
                    IpCase{u"999.999.999.999", 0xEAEAEAE7u}, IpCase{u"256.0.0.0", 0u},
                    IpCase{u"0.0.256.0", 0x00010000u}, IpCase{u"127.0.0.199", 0x7F0000C7u},
                    IpCase{u"255.255.255.255", 0xFFFFFFFFu},
                    IpCase{u"2147483647.0.0.0", 0xFF000000u}, // the top bits fall off
                    IpCase{u"007.08.1.1", 0x07080101u}));

// Serves two suites: the errors of the conversion and those of the range check. The message is
// compared whole, so a changed word fails.
struct ErrorCase {
    const char16_t* text;
    const char* message;
};

class IpStrToIntErrorTest : public testing::TestWithParam<ErrorCase> {};

// A group is read with "0" put before it. That makes an empty group 0, and it also makes a sign
// illegal, since "-2" becomes "0-2".
TEST_P(IpStrToIntErrorTest, NamesTheGroupWithItsZeroInFront) {
    const auto& c = GetParam();
    try {
        IpStrToInt(c.text);
        // Reached only when nothing was thrown. The text is converted because a narrow stream does
        // not print char16_t strings as text.
        FAIL() << "no error for " << Utf16ToUtf8(c.text);
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), c.message);
    }
}

// Only blanks are dropped, so a tab stays in its group and spoils it. 2147483648 is the first
// value refused for size; 2147483647 is still taken in the table above.
INSTANTIATE_TEST_SUITE_P(
    Table, IpStrToIntErrorTest,
    testing::Values(ErrorCase{u"ab.1.2.3", "'0ab' is not a valid integer value"},
                    ErrorCase{u"1.2.3.x", "'0x' is not a valid integer value"},
                    ErrorCase{u"1.-2.3.4", "'0-2' is not a valid integer value"},
                    ErrorCase{u"1.+2.3.4", "'0+2' is not a valid integer value"},
                    ErrorCase{u"1.2.3.4\t", "'04\t' is not a valid integer value"},
                    // a full-width digit is no decimal digit; the text names it in UTF-8
                    ErrorCase{u"1.2.\uFF13.4", "'0\xEF\xBC\x93' is not a valid integer value"},
                    // fits no signed 32-bit value
                    ErrorCase{u"2147483648.0.0.0", "'02147483648' is not a valid integer value"},
                    ErrorCase{u"99999999999999999999999.0.0.0",
                              "'099999999999999999999999' is not a valid integer value"}));

class CheckAddressGroupsTest : public testing::TestWithParam<ErrorCase> {};

// The window's refusal, word for word: the field's name, the group's place and the group.
TEST_P(CheckAddressGroupsTest, RefusesAGroupAboveAByte) {
    const auto& c = GetParam();
    try {
        // The field's name is the caller's and opens the message; groups are counted from 1.
        CheckAddressGroups("Reader IP address", c.text);
        FAIL() << "no error for " << Utf16ToUtf8(c.text);
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), c.message);
    }
}

// The group is quoted as typed, so 0300 keeps its zero. A number too long for any integer gets the
// range message here, although IpStrToInt calls the same kind of text not a valid integer.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckAddressGroupsTest,
    testing::Values(
        ErrorCase{u"192.168.0.300",
                  "Reader IP address: group 4 is 300, but a group can be at most 255"},
        ErrorCase{u"256.0.0.0",
                  "Reader IP address: group 1 is 256, but a group can be at most 255"},
        // blanks go first, as the conversion drops them
        ErrorCase{u"1.2.2 56.4",
                  "Reader IP address: group 3 is 256, but a group can be at most 255"},
        // the first group above a byte is named
        ErrorCase{u"1.999.777.4",
                  "Reader IP address: group 2 is 999, but a group can be at most 255"},
        ErrorCase{u"0300.1.1.1",
                  "Reader IP address: group 1 is 0300, but a group can be at most 255"},
        // however many digits
        ErrorCase{u"1.2.3.99999999999999999999999",
                  "Reader IP address: group 4 is 99999999999999999999999, but a group can be at "
                  "most 255"}));

// Passing this check does not mean a text converts: "1.x.300a.4" passes, yet IpStrToInt refuses
// "x". Only groups made purely of digits are judged, by value, so 00255 is fine while +300 and
// "300" with a tab are left alone. A fifth group is not looked at.
TEST(CheckAddressGroupsTest, LeavesEveryOtherTextToTheConversion) {
    for (const char16_t* text : {u"255.255.255.255", u"0.0.0.0", u"", u"1.2", u"00255.1.1.1",
                                 u"1.2.3.4.300", u"+300.1.1.1", u"1.x.300a.4", u"1.2.3.300\t"}) {
        EXPECT_NO_THROW(CheckAddressGroups("Host IP address", text)) << Utf16ToUtf8(text);
    }
}

// The message doubles as the flag for the outcome: empty means the address is taken.
struct ArgumentCase {
    const char* text;
    std::uint32_t address; // when refused: 0
    const char* message;   // empty when taken
};

class IpArgumentToIntTest : public testing::TestWithParam<ArgumentCase> {};

// An address on a command line: the window's reading, and four groups required; every refusal
// names the option.
TEST_P(IpArgumentToIntTest, ReadsFourGroupsOrNamesTheOption) {
    const auto& c = GetParam();
    try {
        const std::uint32_t address = IpArgumentToInt("--reader", c.text);
        // Fails when a text that should be refused is taken, because its message is not empty. The
        // catch below covers the reverse, comparing the error with an empty message.
        EXPECT_EQ(std::string(), c.message) << "taken: " << c.text;
        EXPECT_EQ(address, c.address) << std::hex << "got 0x" << address;
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IpArgumentToIntTest,
    testing::Values(
        ArgumentCase{"127.0.0.199", 0x7F0000C7u, ""}, ArgumentCase{"0.0.0.0", 0u, ""},
        ArgumentCase{"255.255.255.255", 0xFFFFFFFFu, ""},
        // read as the window reads: blanks dropped, leading zeros decimal
        ArgumentCase{"127. 0.0 .1", 0x7F000001u, ""},
        ArgumentCase{"127.000.000.010", 0x7F00000Au, ""},
        ArgumentCase{"127.0.0.300", 0, "--reader: group 4 is 300, but a group can be at most 255"},
        ArgumentCase{"127.0.0.x", 0, "--reader: '0x' is not a valid integer value"},
        ArgumentCase{"127.0.0.+3", 0, "--reader: '0+3' is not a valid integer value"},
        // the range is checked before the digits
        ArgumentCase{"1x.300.0.0", 0, "--reader: group 2 is 300, but a group can be at most 255"},
        ArgumentCase{"127.0.0", 0, "--reader: '127.0.0' is not four groups such as 127.0.0.199"},
        ArgumentCase{"127.0..1", 0, "--reader: '127.0..1' is not four groups such as 127.0.0.199"},
        ArgumentCase{"127.0.0.1.", 0,
                     "--reader: '127.0.0.1.' is not four groups such as 127.0.0.199"},
        ArgumentCase{"1.2.3.4.5", 0,
                     "--reader: '1.2.3.4.5' is not four groups such as 127.0.0.199"},
        ArgumentCase{"1.2.3.4.300", 0,
                     "--reader: '1.2.3.4.300' is not four groups such as 127.0.0.199"},
        ArgumentCase{"", 0, "--reader: '' is not four groups such as 127.0.0.199"},
        ArgumentCase{"localhost", 0, "--reader: '0localhost' is not a valid integer value"}));

// Stricter than the conversion, which takes a missing group as 0. Blanks go before the test, so
// "1.2. .4" has an empty third group, and a dot at the end opens a fifth group and fails too.
TEST(HasFourGroupsTest, CountsNonEmptyGroupsBetweenThreeDots) {
    EXPECT_TRUE(HasFourGroups(u"1.2.3.4"));
    EXPECT_TRUE(HasFourGroups(u" 1 . 2.3.4 "));
    EXPECT_FALSE(HasFourGroups(u"1.2.3"));
    EXPECT_FALSE(HasFourGroups(u"1.2. .4"));
    EXPECT_FALSE(HasFourGroups(u".1.2.3"));
    EXPECT_FALSE(HasFourGroups(u"1.2.3.4."));
    EXPECT_FALSE(HasFourGroups(u""));
}

struct TextCase {
    std::uint32_t address;
    const char* text;
};

class IpIntToStrTest : public testing::TestWithParam<TextCase> {};

// Reading back through IpArgumentToInt also shows that the written text has four groups, as that
// function refuses fewer.
TEST_P(IpIntToStrTest, WritesTheTopByteFirstAndReadsBack) {
    const auto& c = GetParam();
    EXPECT_EQ(IpIntToStr(c.address), c.text);
    EXPECT_EQ(IpArgumentToInt("--ip", c.text), c.address);
}

INSTANTIATE_TEST_SUITE_P(Table, IpIntToStrTest,
                         testing::Values(TextCase{0x7F0000C7u, "127.0.0.199"},
                                         TextCase{0xC0A80048u, "192.168.0.72"},
                                         TextCase{0u, "0.0.0.0"},
                                         TextCase{0xFFFFFFFFu, "255.255.255.255"},
                                         TextCase{0x0A00FF01u, "10.0.255.1"}));

} // namespace
