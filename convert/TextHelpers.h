#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Texts are 16-bit characters, as the window holds them; a blank is U+0020 and nothing else, and
// characters compare by their code alone.

// An error a conversion raises; the window's default error box shows its text.
class ConvertError : public std::runtime_error {
public:
    // `text` in UTF-8.
    explicit ConvertError(const std::string& text) : std::runtime_error(text) {}
    // The text in UTF-8.
    std::string text() const { return what(); }
};

// Value in decimal, then "0" put in front of everything (sign included) until Width is reached.
std::u16string IntToStrZ(std::int32_t value, std::int32_t width);
// Text with every occurrence of Ch removed.
std::u16string DelChar(std::u16string_view text, char16_t ch);
// Text with every blank (U+0020 only) removed.
std::u16string DelSpaces(std::u16string_view text);
// Text from its first character that is not a blank.
std::u16string TrimLeftSpaces(std::u16string_view text);
// The characters in front of the first Sep, or the whole text when there is none.
std::u16string CopyBefore(std::u16string_view text, char16_t sep);
// Returns CopyBefore(text, sep) and replaces text by the rest with leading blanks trimmed; the
// rest begins with the separator, which the caller removes (unless Sep is the blank).
std::u16string CutField(std::u16string& text, char16_t sep);

// UTF-16 to UTF-8 and back, for the front ends that hold UTF-8 (the command line, error texts).
// A unit or byte sequence that encodes no character becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
