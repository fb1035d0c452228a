// The system's 8-bit code page on Windows: the ANSI code page, which the reader's version text
// was written in. CodePagePosix.cpp is the same function elsewhere.
#include "convert/CodePage.h"

#include <windows.h>

std::u16string SystemEightBitToText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // A byte at a time, so that a multi-byte code page cannot join two bytes into one
        // character; a byte it leaves undefined is the Latin-1 character of the same number.
        wchar_t wide[2] = {0, 0};
        const int count =
            value < 0x80 ? 0 : MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
        text.push_back(count == 1 && wide[0] != 0xFFFD ? static_cast<char16_t>(wide[0])
                                                       : static_cast<char16_t>(value));
    }
    return text;
}
