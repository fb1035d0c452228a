// The version's bytes as window text: one character a byte, through an 8-bit code page.
#include "convert/CodePage.h"
#include "convert/ReaderFormats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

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

constexpr char16_t kReplacement = 0xFFFD;

std::string UpperHalf() {
    std::string bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

VersionBuffer BufferOf(const std::string& text) {
    VersionBuffer buffer{};
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer.bytes[i] = static_cast<std::uint8_t>(text[i]);
    return buffer;
}

} // namespace

TEST(EightBitToTextTest, WithoutCodePageEveryUpperByteIsItsWindows1252Character) {
    const std::u16string expected = std::u16string(kFrom80To9F) + kFromA0ToFF;
    ASSERT_EQ(expected.size(), 128u);
    const std::u16string text = EightBitToText(UpperHalf(), std::string());
    ASSERT_EQ(text.size(), 128u);
    for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(text[i], expected[i]) << "byte 0x" << std::hex << 0x80 + i;
        EXPECT_NE(text[i], kReplacement);
    }
}

TEST(EightBitToTextTest, AnUnknownCodePageIsWindows1252) {
    EXPECT_EQ(EightBitToText("v\x80\x9F", "NO-SUCH-CODE-PAGE"), u"v\u20AC\u0178");
}

TEST(EightBitToTextTest, AsciiStaysAsItIs) {
    EXPECT_EQ(EightBitToText("ZR-200 v1.4 (c)", std::string()), u"ZR-200 v1.4 (c)");
    EXPECT_EQ(EightBitToText("ZR-200 v1.4 (c)", "KOI8-R"), u"ZR-200 v1.4 (c)");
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
    const std::u16string text = EightBitToText(c.bytes, c.codePage);
    EXPECT_EQ(text, c.text) << c.codePage;
    EXPECT_EQ(text.size(), std::string(c.bytes).size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EightBitCodePageTest,
    testing::Values(CodePageCase{"KOI8-R", "\xC1\xC2\xD7", u"\u0430\u0431\u0432"},
                    CodePageCase{"CP1251", "\xC0\x88", u"\u0410\u20AC"},
                    CodePageCase{"CP1251", "v\x98z", u"v\u0098z"},           // 0x98: not in 1251
                    CodePageCase{"ISO-8859-7", "\xC1\xAE", u"\u0391\u00AE"}, // 0xAE: not in it
                    CodePageCase{"ISO-8859-15", "\xA4\xE9", u"\u20AC\u00E9"}));

// The user's locale from the environment, whatever the process's current locale is.
class SystemCodePageTest : public testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("LC_ALL");
        hadLcAll_ = saved != nullptr;
        savedLcAll_ = hadLcAll_ ? saved : "";
    }
    void TearDown() override {
        if (hadLcAll_)
            setenv("LC_ALL", savedLcAll_.c_str(), 1);
        else
            unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        if (!localeDir_.empty())
            std::system(("rm -rf '" + localeDir_ + "'").c_str());
    }
    // A fresh folder for a locale made by the test.
    std::string makeLocaleDir() {
        char pattern[] = "/tmp/zelkor-locale-XXXXXX";
        const char* made = mkdtemp(pattern);
        localeDir_ = made != nullptr ? made : "";
        return localeDir_;
    }

private:
    bool hadLcAll_ = false;
    std::string savedLcAll_;
    std::string localeDir_;
};

// An 8-bit locale made for the test (Debian installs none but C and C.UTF-8).
TEST_F(SystemCodePageTest, AnEightBitLocaleGivesItsCodePage) {
    const std::string dir = makeLocaleDir();
    ASSERT_FALSE(dir.empty());
    const std::string make =
        "localedef -i ru_RU -f KOI8-R '" + dir + "/ru_RU.KOI8-R' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "ru_RU.KOI8-R", 1);

    EXPECT_EQ(SystemCodePage(), "KOI8-R");
    const VersionBuffer buffer = BufferOf("ZR \xC1\xC2\xD7 \x9A");
    EXPECT_EQ(VersionToWindowText(&buffer), u"ZR \u0430\u0431\u0432 \u00A0");
}

TEST_F(SystemCodePageTest, NoneInAsciiOrUtf8Locales) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(SystemCodePage(), std::string()) << locale;
    }
}

// What page 2 shows: as many characters as the version has bytes, never U+FFFD.
TEST_F(SystemCodePageTest, VersionHasOneCharacterForEveryByte) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const VersionBuffer buffer = BufferOf("ZR\x80\xC3\xA9\x81\xFF");
    const std::u16string text = VersionToWindowText(&buffer);
    EXPECT_EQ(text, u"ZR\u20AC\u00C3\u00A9\u0081\u00FF");
    EXPECT_EQ(text.find(kReplacement), std::u16string::npos);
}

// The seam the window and zelkor-ctl call: the same as the code page of the user's locale.
TEST_F(SystemCodePageTest, TheSystemSeamUsesTheLocalesCodePage) {
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(SystemEightBitToText("v\x80"), u"v\u20AC");
}
