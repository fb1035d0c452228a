// The version text's 8-bit code page on Windows: the ANSI code page, one character a byte.
// Run under wine with a Western European locale, whose ANSI code page is Windows-1252.
// Prints each case; the exit status is the number of cases that failed.
#include "convert/CodePage.h"

#include <cstdio>
#include <string>

int main() {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII stays", "Zelkor 1.0", u"Zelkor 1.0"},
        {"1252's letters", "\xE9\xC4\xDF", u"\u00E9\u00C4\u00DF"},
        {"1252's own upper half: euro sign, em dash", "\x80\x97", u"\u20AC\u2014"},
        {"1252's gaps are the Latin-1 characters of their numbers", "\x81\x8D\x90",
         u"\u0081\u008D\u0090"},
        {"a zero byte is a character too", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    int failed = 0;
    for (const Case& c : cases) {
        const std::u16string text = SystemEightBitToText(c.bytes);
        const bool holds = text == c.text;
        std::printf("%s: %s\n", holds ? "ok" : "FAILED", c.what);
        failed += holds ? 0 : 1;
    }
    return failed;
}
