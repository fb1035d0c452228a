// The system's 8-bit code page on POSIX systems: the user's locale, read through iconv.
#include "convert/CodePage.h"

#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

std::string SystemCodePage() {
    // The user's locale as the environment gives it, not the process's current one: a window
    // library may have switched the latter to UTF-8 at start-up.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return {};
    const std::string codeset(nl_langinfo_l(CODESET, user));
    const locale_t previous = uselocale(user);
    // One byte a character at most: an 8-bit code page.
    const bool eightBit = MB_CUR_MAX == 1;
    uselocale(previous);
    freelocale(user);
    // Plain ASCII gives no meaning to the upper half, so it counts as none.
    if (!eightBit || codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
        codeset == "US-ASCII")
        return {};
    return codeset;
}

namespace {

// UTF-16 in the machine's own byte order, as char16_t holds it.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252's upper half differs from Latin-1 only in 0x80..0x9F; 0 marks its five gaps.
const char16_t kCp1252From80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Cp1252ToChar(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kCp1252From80[byte - 0x80] != 0)
        return kCp1252From80[byte - 0x80];
    return static_cast<char16_t>(byte);
}

// One byte through an open converter to UTF-16: the character, or 0 when the code page does not
// define the byte (or maps it beyond one UTF-16 unit).
char16_t ConvertByte(iconv_t converter, unsigned char byte) {
    char in = static_cast<char>(byte);
    char16_t out[4] = {};
    char* inPtr = &in;
    std::size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0 || sizeof out - outLeft != sizeof(char16_t))
        return 0;
    return out[0];
}

} // namespace

std::u16string EightBitToText(std::string_view bytes, const std::string& codePage) {
    iconv_t converter =
        codePage.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open(kUtf16, codePage.c_str());
    const bool haveCodePage = converter != reinterpret_cast<iconv_t>(-1);
    std::u16string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char16_t ch = 0;
        if (haveCodePage)
            ch = ConvertByte(converter, byte);
        // A byte without a character of its own keeps its number, as in Latin-1.
        if (ch == 0 || ch == kReplacement)
            ch = haveCodePage ? static_cast<char16_t>(byte) : Cp1252ToChar(byte);
        text += ch;
    }
    if (haveCodePage)
        iconv_close(converter);
    return text;
}

std::u16string SystemEightBitToText(std::string_view bytes) {
    return EightBitToText(bytes, SystemCodePage());
}
