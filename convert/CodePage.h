#pragma once

#include <string>
#include <string_view>

// The system's 8-bit code page, the one thing of the conversions that each platform supplies in
// a file of its own: CodePagePosix.cpp reads the user's locale through iconv; a Windows build
// takes the ANSI code page (MultiByteToWideChar with CP_ACP).

// Each byte one character of the system's 8-bit code page: never U+FFFD, never fewer
// characters than bytes; bytes below 128 stay as they are.
std::u16string SystemEightBitToText(std::string_view bytes);

#ifndef _WIN32
// The 8-bit code page of the user's locale (LC_ALL, LC_CTYPE, LANG) by its iconv name (such as
// "KOI8-R"), or empty when it has none: a UTF-8 or other multi-byte locale, or plain ASCII.
std::string SystemCodePage();
// Each byte one character: through the named 8-bit code page, or Windows-1252 when the name is
// empty or unknown. A byte the code page leaves undefined, and each of 1252's five gaps, is the
// Latin-1 character of the same number.
std::u16string EightBitToText(std::string_view bytes, const std::string& codePage);
#endif
