// The version's bytes as window text: one character a byte, through an 8-bit code page.
#include "ReaderFormats.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

namespace {

// Windows-1252 from 0x80 to 0x9F, written out; its five gaps (0x81, 0x8D, 0x8F, 0x90, 0x9D) are
// Latin-1's control characters of the same numbers.
const char16_t kFrom80To9F[] = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                               u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                               u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                               u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
// 0xA0 to 0xFF, the same as Latin-1.
const char16_t kFromA0ToFF[] = u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿"
                               u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
                               u"àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ";

QByteArray UpperHalf() {
    QByteArray bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        bytes.append(static_cast<char>(byte));
    return bytes;
}

VersionBuffer BufferOf(const QByteArray& text) {
    VersionBuffer buffer{};
    for (int i = 0; i < text.size(); ++i)
        buffer.bytes[i] = static_cast<std::uint8_t>(text[i]);
    return buffer;
}

} // namespace

TEST(EightBitToTextTest, WithoutCodePageEveryUpperByteIsItsWindows1252Character) {
    const QString expected = QString::fromUtf16(kFrom80To9F) + QString::fromUtf16(kFromA0ToFF);
    ASSERT_EQ(expected.size(), 128);
    const QString text = EightBitToText(UpperHalf(), QByteArray());
    ASSERT_EQ(text.size(), 128);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(text.at(i).unicode(), expected.at(i).unicode())
            << "byte 0x" << std::hex << 0x80 + i;
        EXPECT_NE(text.at(i), QChar::ReplacementCharacter);
    }
}

TEST(EightBitToTextTest, AnUnknownCodePageIsWindows1252) {
    EXPECT_EQ(EightBitToText("v\x80\x9F", "NO-SUCH-CODE-PAGE"), QStringLiteral(u"v\u20AC\u0178"));
}

TEST(EightBitToTextTest, AsciiStaysAsItIs) {
    EXPECT_EQ(EightBitToText("ZR-200 v1.4 (c)", QByteArray()), QStringLiteral("ZR-200 v1.4 (c)"));
    EXPECT_EQ(EightBitToText("ZR-200 v1.4 (c)", "KOI8-R"), QStringLiteral("ZR-200 v1.4 (c)"));
}

struct CodePageCase {
    const char* codePage;
    const char* bytes;
    const char16_t* text;
};

class EightBitCodePageTest : public testing::TestWithParam<CodePageCase> {};

// The system's code page where there is one; a byte it leaves undefined keeps its number.
TEST_P(EightBitCodePageTest, EachByteIsOneCharacterOfThatCodePage) {
    const CodePageCase& c = GetParam();
    const QString text = EightBitToText(QByteArray(c.bytes), QByteArray(c.codePage));
    EXPECT_EQ(text, QString::fromUtf16(c.text)) << c.codePage;
    EXPECT_EQ(text.size(), QByteArray(c.bytes).size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EightBitCodePageTest,
    testing::Values(CodePageCase{"KOI8-R", "\xC1\xC2\xD7", u"\u0430\u0431\u0432"},
                    CodePageCase{"CP1251", "\xC0\x88", u"\u0410\u20AC"},
                    CodePageCase{"CP1251", "v\x98z", u"v\u0098z"},           // 0x98: not in 1251
                    CodePageCase{"ISO-8859-7", "\xC1\xAE", u"\u0391\u00AE"}, // 0xAE: not in it
                    CodePageCase{"ISO-8859-15", "\xA4\xE9", u"\u20AC\u00E9"}));

// The user's locale from the environment; Qt's own switch of the process to UTF-8 does not count.
class SystemCodePageTest : public testing::Test {
protected:
    void SetUp() override { saved_ = qgetenv("LC_ALL"); }
    void TearDown() override {
        qputenv("LC_ALL", saved_);
        qunsetenv("LOCPATH");
    }

private:
    QByteArray saved_;
};

// An 8-bit locale made for the test (Debian installs none but C and C.UTF-8).
TEST_F(SystemCodePageTest, AnEightBitLocaleGivesItsCodePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray make = "localedef -i ru_RU -f KOI8-R '" + QFile::encodeName(dir.path()) +
                            "/ru_RU.KOI8-R' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.constData()), 0) << make.constData();
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    qputenv("LC_ALL", "ru_RU.KOI8-R");

    EXPECT_EQ(SystemCodePage(), QByteArray("KOI8-R"));
    const VersionBuffer buffer = BufferOf("ZR \xC1\xC2\xD7 \x9A");
    EXPECT_EQ(VersionToWindowText(&buffer), QStringLiteral(u"ZR \u0430\u0431\u0432 \u00A0"));
}

TEST_F(SystemCodePageTest, NoneInAsciiOrUtf8Locales) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        qputenv("LC_ALL", locale);
        EXPECT_EQ(SystemCodePage(), QByteArray()) << locale;
    }
}

// What page 2 shows: as many characters as the version has bytes, never U+FFFD.
TEST_F(SystemCodePageTest, VersionHasOneCharacterForEveryByte) {
    qputenv("LC_ALL", "C.UTF-8");
    const VersionBuffer buffer = BufferOf("ZR\x80\xC3\xA9\x81\xFF");
    const QString text = VersionToWindowText(&buffer);
    EXPECT_EQ(text, QStringLiteral(u"ZR\u20AC\u00C3\u00A9\u0081\u00FF"));
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
}
