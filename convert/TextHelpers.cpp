/*
 * Edits 16-bit texts and converts them to and from UTF-8. The editing functions build on one
 * another: CutField takes its field from CopyBefore and trims the rest with TrimLeftSpaces. The
 * converters go through whole code points: each decodes one character, puts U+FFFD in place of a
 * broken one, and hands it to the append helper of the other encoding. Those helpers check
 * nothing, so the surrogate and range checks must come before them.
 */
#include "convert/TextHelpers.h"

namespace {

constexpr char16_t kBlank = u' ';
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its low ten, 0x200, give
    // DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::u16string IntToStrZ(std::int32_t value, std::int32_t width) {
    // Digits from the magnitude in 64 bits, so the lowest value has one too.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::u16string text = value < 0 ? u"-" + digits : digits;
    // Compared as signed 64-bit numbers, so a negative width pads nothing instead of turning into
    // a huge size. The sign counts towards the width: -5 at width 4 becomes 00-5.
    if (width > static_cast<std::int64_t>(text.size())) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), u'0');
    }
    return text;
}

std::u16string DelChar(std::u16string_view text, char16_t ch) {
    std::u16string result(text);
    // Runs from the end, so an erase shifts only characters already looked at and the indexes
    // still to come stay right.
    for (std::size_t i = result.size(); i-- > 0;) {
        if (result[i] == ch) {
            result.erase(i, 1);
        }
    }
    return result;
}

std::u16string DelSpaces(std::u16string_view text) {
    return DelChar(text, kBlank);
}

std::u16string TrimLeftSpaces(std::u16string_view text) {
    std::size_t first = 0;
    while (first < text.size() && text[first] == kBlank) {
        ++first;
    }
    return std::u16string(text.substr(first));
}

std::u16string CopyBefore(std::u16string_view text, char16_t sep) {
    // With no separator find returns npos, which substr takes as "up to the end".
    return std::u16string(text.substr(0, text.find(sep)));
}

std::u16string CutField(std::u16string& text, char16_t sep) {
    std::u16string field = CopyBefore(text, sep);
    // The rest is a new string before text is assigned, so the view into text stays valid while it
    // is read. Cut at the comma, "a, b" gives "a" and leaves ", b".
    text = TrimLeftSpaces(std::u16string_view(text).substr(field.size()));
    return field;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high unit takes the next one only if that is a low one. Otherwise it is replaced alone
        // and the next unit gets its own turn: D83D 0041 gives U+FFFD and then A.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest character that needs this many bytes. E0 80 AF decodes to 0x2F, below
        // 0x800, and is refused as overlong.
        char32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            lowest = 0x10000;
        }
        std::size_t taken = 1;
        // Stops in front of a byte that is no continuation, leaving it for the next round: E2 41
        // gives U+FFFD and then A.
        for (; length != 0 && taken < length && i + taken < text.size(); ++taken) {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            if ((next & 0xC0) != 0x80) {
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        const bool whole = length != 0 && taken == length && c >= lowest && c <= 0x10FFFF &&
                           !IsHighSurrogate(c) && !IsLowSurrogate(c);
        // A broken sequence counts as one character, however many of its bytes were read.
        AppendUtf16(out, whole ? c : kReplacement);
        // At least 1, so a byte that cannot lead a sequence is stepped over and the loop ends.
        i += taken;
    }
    return out;
}
