#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct IntToStrZCase {
    std::int32_t value;
    std::int32_t width;
    const char* expected;
};

class IntToStrZTest : public testing::TestWithParam<IntToStrZCase> {};

TEST_P(IntToStrZTest, PadsWithZerosInFrontOfEverything) {
    const auto& c = GetParam();
    EXPECT_EQ(IntToStrZ(c.value, c.width), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, IntToStrZTest,
                         testing::Values(IntToStrZCase{7, 2, "07"}, IntToStrZCase{2024, 2, "2024"},
                                         IntToStrZCase{0, 2, "00"}, IntToStrZCase{5, 1, "5"},
                                         IntToStrZCase{123, 2, "123"}, IntToStrZCase{42, 0, "42"},
                                         IntToStrZCase{42, -3, "42"}, IntToStrZCase{-5, 3, "0-5"},
                                         IntToStrZCase{-5, 2, "-5"}, IntToStrZCase{0, 0, "0"},
                                         IntToStrZCase{9, 5, "00009"},
                                         IntToStrZCase{INT32_MIN, 12, "0-2147483648"},
                                         IntToStrZCase{INT32_MAX, 1, "2147483647"}));

struct CharCase {
    const char* text;
    char ch;
    const char* expected;
};

class DelCharTest : public testing::TestWithParam<CharCase> {};

TEST_P(DelCharTest, RemovesEveryOccurrenceKeepingTheRestInOrder) {
    const auto& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(DelChar(text, QChar::fromLatin1(c.ch)), QString::fromLatin1(c.expected));
    EXPECT_EQ(text, QString::fromLatin1(c.text)); // the argument stays as it was
}

INSTANTIATE_TEST_SUITE_P(Table, DelCharTest,
                         testing::Values(CharCase{"", 'a', ""}, CharCase{"aaaa", 'a', ""},
                                         CharCase{"abacada", 'a', "bcd"},
                                         CharCase{"xyz", 'a', "xyz"},
                                         CharCase{"aXa", 'x', "aXa"}, // case-sensitive
                                         CharCase{"1.2..3", '.', "123"}));

TEST(DelSpacesTest, RemovesBlanksOnlyWhereverTheyStand) {
    EXPECT_EQ(DelSpaces(QStringLiteral("192.168.0  .199")), QStringLiteral("192.168.0.199"));
    EXPECT_EQ(DelSpaces(QStringLiteral("   ")), QString());
    // A tab or a no-break space is an ordinary character here.
    EXPECT_EQ(DelSpaces(QStringLiteral(" a\tb\u00A0c ")), QStringLiteral("a\tb\u00A0c"));
}

class TrimLeftSpacesTest : public testing::TestWithParam<CharCase> {};

TEST_P(TrimLeftSpacesTest, DropsLeadingBlanksOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(TrimLeftSpaces(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, TrimLeftSpacesTest,
                         testing::Values(CharCase{"   ab c  ", ' ', "ab c  "},
                                         CharCase{"    ", ' ', ""}, CharCase{"", ' ', ""},
                                         CharCase{"x ", ' ', "x "}, CharCase{"\t x", ' ', "\t x"}));

class CopyBeforeTest : public testing::TestWithParam<CharCase> {};

TEST_P(CopyBeforeTest, GivesTheTextInFrontOfTheFirstSeparator) {
    const auto& c = GetParam();
    EXPECT_EQ(CopyBefore(QString::fromLatin1(c.text), QChar::fromLatin1(c.ch)),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, CopyBeforeTest,
                         testing::Values(CharCase{"abc", '.', "abc"}, CharCase{".abc", '.', ""},
                                         CharCase{"192.168.0.1", '.', "192"}, CharCase{"", '.', ""},
                                         CharCase{"ab.", '.', "ab"}));

struct CutFieldCase {
    const char* text;
    char sep;
    const char* field;
    const char* rest;
};

class CutFieldTest : public testing::TestWithParam<CutFieldCase> {};

TEST_P(CutFieldTest, ReturnsTheFieldAndLeavesTheSeparatorInFront) {
    const auto& c = GetParam();
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(CutField(text, QChar::fromLatin1(c.sep)), QString::fromLatin1(c.field));
    EXPECT_EQ(text, QString::fromLatin1(c.rest));
}

INSTANTIATE_TEST_SUITE_P(Table, CutFieldTest,
                         testing::Values(CutFieldCase{"192.168", '.', "192", ".168"},
                                         CutFieldCase{"199", '.', "199", ""},
                                         CutFieldCase{"ab   cd", ' ', "ab", "cd"},
                                         CutFieldCase{".5", '.', "", ".5"},
                                         CutFieldCase{"", '.', "", ""},
                                         CutFieldCase{"a. b", '.', "a", ". b"}));

struct IpCase {
    const char* text;
    std::uint32_t expected;
};

// The one reading of the groups that the conversion and the window's range check share.
TEST(AddressGroupsTest, SplitsAsTheConversionReads) {
    using Groups = std::array<QString, 4>;
    EXPECT_EQ(AddressGroups(QStringLiteral("192.168.0  .199")),
              (Groups{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                      QStringLiteral("199")}));
    EXPECT_EQ(AddressGroups(QStringLiteral("1 5.2")),
              (Groups{QStringLiteral("15"), QStringLiteral("2"), QString(), QString()}));
    EXPECT_EQ(AddressGroups(QStringLiteral("1.2.3.4.5")),
              (Groups{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4")}));
    EXPECT_EQ(AddressGroups(QString()), Groups{});
}

class IpStrToIntTest : public testing::TestWithParam<IpCase> {};

TEST_P(IpStrToIntTest, AddsTheGroupsFromTheTopByteDown) {
    const auto& c = GetParam();
    EXPECT_EQ(IpStrToInt(QString::fromLatin1(c.text)), c.expected)
        << std::hex << "got 0x" << IpStrToInt(QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IpStrToIntTest,
    testing::Values(IpCase{"192.168.0  .199", 0xC0A800C7u}, IpCase{"192.168.0  . 72", 0xC0A80048u},
                    IpCase{"1 5.0.0.0", 0x0F000000u}, IpCase{"10.1", 0x0A010000u}, IpCase{"", 0u},
                    IpCase{"   .   .   .   ", 0u}, IpCase{"1.2.3.4.5", 0x01020304u},
                    IpCase{"1.2.3.300", 0x0102042Cu}, IpCase{"999.999.999.999", 0xEAEAEAE7u},
                    IpCase{"256.0.0.0", 0u}, IpCase{"0.0.256.0", 0x00010000u},
                    IpCase{"127.0.0.199", 0x7F0000C7u}, IpCase{"255.255.255.255", 0xFFFFFFFFu},
                    IpCase{"2147483647.0.0.0", 0xFF000000u}, // the top bits fall off
                    IpCase{"007.08.1.1", 0x07080101u}));

struct IpErrorCase {
    const char* text;
    const char* message;
};

class IpStrToIntErrorTest : public testing::TestWithParam<IpErrorCase> {};

TEST_P(IpStrToIntErrorTest, NamesTheGroupWithItsZeroInFront) {
    const auto& c = GetParam();
    try {
        IpStrToInt(QString::fromLatin1(c.text));
        FAIL() << "no error for " << c.text;
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), QString::fromLatin1(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IpStrToIntErrorTest,
    testing::Values(IpErrorCase{"ab.1.2.3", "'0ab' is not a valid integer value"},
                    IpErrorCase{"1.2.3.x", "'0x' is not a valid integer value"},
                    IpErrorCase{"1.-2.3.4", "'0-2' is not a valid integer value"},
                    IpErrorCase{"1.+2.3.4", "'0+2' is not a valid integer value"},
                    IpErrorCase{"1.2.3.4\t", "'04\t' is not a valid integer value"},
                    // fits no signed 32-bit value
                    IpErrorCase{"2147483648.0.0.0", "'02147483648' is not a valid integer value"}));

} // namespace
