/*
 * Checks the small UTF-16 text helpers: padding numbers, deleting and trimming characters,
 * splitting at a separator, and converting to and from UTF-8. Most run over tables of input and
 * expected text, and three of the suites share one row type. CutField is the one that changes its
 * argument, so its rows also state what is left behind.
 */
#include "convert/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

struct IntToStrZCase {
    std::int32_t value;
    std::int32_t width;
    const char16_t* expected;
};

class IntToStrZTest : public testing::TestWithParam<IntToStrZCase> {};

// The width is a minimum, never a cut: 123 at width 2 stays "123", and a zero or negative width
// adds nothing. The sign counts as a character and the zeros go before it, so -5 at width 3
// becomes "0-5".
TEST_P(IntToStrZTest, PadsWithZerosInFrontOfEverything) {
    const auto& c = GetParam();
    EXPECT_EQ(IntToStrZ(c.value, c.width), std::u16string(c.expected));
}

// INT32_MIN takes 11 characters with its sign, so width 12 adds exactly one zero. It also has no
// positive counterpart in 32 bits, which makes it the edge for code that negates.
INSTANTIATE_TEST_SUITE_P(Table, IntToStrZTest,
                         testing::Values(IntToStrZCase{7, 2, u"07"},
                                         IntToStrZCase{2024, 2, u"2024"},
                                         IntToStrZCase{0, 2, u"00"}, IntToStrZCase{5, 1, u"5"},
                                         IntToStrZCase{123, 2, u"123"}, IntToStrZCase{42, 0, u"42"},
                                         IntToStrZCase{42, -3, u"42"}, IntToStrZCase{-5, 3, u"0-5"},
                                         IntToStrZCase{-5, 2, u"-5"}, IntToStrZCase{0, 0, u"0"},
                                         IntToStrZCase{9, 5, u"00009"},
                                         IntToStrZCase{INT32_MIN, 12, u"0-2147483648"},
                                         IntToStrZCase{INT32_MAX, 1, u"2147483647"}));

// Shared by the DelChar, TrimLeftSpaces and CopyBefore suites.
struct CharCase {
    const char16_t* text;
    char16_t ch;
    const char16_t* expected;
};

class DelCharTest : public testing::TestWithParam<CharCase> {};

TEST_P(DelCharTest, RemovesEveryOccurrenceKeepingTheRestInOrder) {
    const auto& c = GetParam();
    // Kept in a named variable so that it can be compared again after the call.
    const std::u16string text = std::u16string(c.text);
    EXPECT_EQ(DelChar(text, c.ch), std::u16string(c.expected));
    EXPECT_EQ(text, std::u16string(c.text)); // the argument stays as it was
}

INSTANTIATE_TEST_SUITE_P(Table, DelCharTest,
                         testing::Values(CharCase{u"", u'a', u""}, CharCase{u"aaaa", u'a', u""},
                                         CharCase{u"abacada", u'a', u"bcd"},
                                         CharCase{u"xyz", u'a', u"xyz"},
                                         CharCase{u"aXa", u'x', u"aXa"}, // case-sensitive
                                         CharCase{u"1.2..3", u'.', u"123"}));

TEST(DelSpacesTest, RemovesBlanksOnlyWhereverTheyStand) {
    EXPECT_EQ(DelSpaces(u"192.168.0  .199"), u"192.168.0.199");
    EXPECT_EQ(DelSpaces(u"   "), u"");
    // A tab or a no-break space is an ordinary character here.
    EXPECT_EQ(DelSpaces(u" a\tb\u00A0c "), u"a\tb\u00A0c");
}

// The ch of these rows is not used, since the helper takes the text alone.
class TrimLeftSpacesTest : public testing::TestWithParam<CharCase> {};

TEST_P(TrimLeftSpacesTest, DropsLeadingBlanksOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(TrimLeftSpaces(std::u16string(c.text)), std::u16string(c.expected));
}

// Trimming stops at the first character that is not a blank, and a tab is one: "\t x" keeps the
// blank behind the tab as well.
INSTANTIATE_TEST_SUITE_P(Table, TrimLeftSpacesTest,
                         testing::Values(CharCase{u"   ab c  ", u' ', u"ab c  "},
                                         CharCase{u"    ", u' ', u""}, CharCase{u"", u' ', u""},
                                         CharCase{u"x ", u' ', u"x "},
                                         CharCase{u"\t x", u' ', u"\t x"}));

// Without a separator the whole text comes back, so "abc" and "abc." would both give "abc"; a
// leading separator gives an empty text.
class CopyBeforeTest : public testing::TestWithParam<CharCase> {};

TEST_P(CopyBeforeTest, GivesTheTextInFrontOfTheFirstSeparator) {
    const auto& c = GetParam();
    EXPECT_EQ(CopyBefore(std::u16string(c.text), c.ch), std::u16string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, CopyBeforeTest,
                         testing::Values(CharCase{u"abc", u'.', u"abc"},
                                         CharCase{u".abc", u'.', u""},
                                         CharCase{u"192.168.0.1", u'.', u"192"},
                                         CharCase{u"", u'.', u""}, CharCase{u"ab.", u'.', u"ab"}));

struct CutFieldCase {
    const char16_t* text;
    char16_t sep;
    const char16_t* field;
    const char16_t* rest;
};

class CutFieldTest : public testing::TestWithParam<CutFieldCase> {};

// The separator is still in front of the rest, so a caller going through several fields has to
// remove it before the next cut. Cutting ".5" again just gives another empty field and leaves ".5"
// as it was.
TEST_P(CutFieldTest, ReturnsTheFieldAndLeavesTheSeparatorInFront) {
    const auto& c = GetParam();
    std::u16string text = std::u16string(c.text);
    EXPECT_EQ(CutField(text, c.sep), std::u16string(c.field));
    EXPECT_EQ(text, std::u16string(c.rest));
}

// The rest loses its leading blanks. With a blank as separator that takes the separators too: "ab
// cd" leaves "cd". In "a. b" the rest begins with the dot, so the blank after it stays.
INSTANTIATE_TEST_SUITE_P(Table, CutFieldTest,
                         testing::Values(CutFieldCase{u"192.168", u'.', u"192", u".168"},
                                         CutFieldCase{u"199", u'.', u"199", u""},
                                         CutFieldCase{u"ab   cd", u' ', u"ab", u"cd"},
                                         CutFieldCase{u".5", u'.', u"", u".5"},
                                         CutFieldCase{u"", u'.', u"", u""},
                                         CutFieldCase{u"a. b", u'.', u"a", u". b"}));

// The form the command line and error texts take: UTF-8, with U+FFFD for what encodes nothing.
TEST(UtfTest, ConvertsBothWays) {
    // One character for each UTF-8 length from one to four bytes; the last is a surrogate pair in
    // UTF-16.
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(Utf16ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    // Half a surrogate pair encodes nothing, so it becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    // 0xC0 cannot begin a sequence, so it and the stray 0xAF are replaced one by one. In the lines
    // below the first byte can begin one, and the bad sequence as a whole gives a single U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");   // an overlong form is no character
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD");         // cut short
    EXPECT_EQ(Utf8ToUtf16("\xE0\x80\xAF"), u"\uFFFD");     // "/" in three bytes: overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");     // a surrogate is no character
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD"); // beyond U+10FFFF
}

} // namespace
