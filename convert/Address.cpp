/*
 * Turns dotted IPv4 text into a 32-bit number with the first group in the top byte, and back into
 * text. IpArgumentToInt is the strict way in: it checks group sizes, converts, then insists on
 * four filled groups, and puts the argument's name before each message. IpStrToInt alone is
 * lenient, taking missing groups as 0 and ignoring what follows the fourth. Failures are thrown as
 * ConvertError.
 */
#include "convert/Address.h"

#include <zelkor/ZelkorReader.h>

#include "convert/TextHelpers.h"

#include <limits>

namespace {

constexpr char16_t kDot = u'.';
constexpr std::size_t kGroups = 4;

bool IsDecimalDigits(std::u16string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// The value of plain decimal digits, or `limit + 1` when it is above `limit`.
std::uint64_t DigitsValue(std::u16string_view digits, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char16_t c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
        // Stopping here keeps the product from overflowing however long the text is: with limit
        // 255, "99999" goes 9, 99, 999 and returns 256.
        if (value > limit) {
            return limit + 1;
        }
    }
    return value;
}

std::string Prefixed(std::string_view name, const std::string& text) {
    return std::string(name) + ": " + text;
}

} // namespace

// Yields four groups whatever the text holds: missing ones stay empty, and a fifth is dropped
// unseen.
std::array<std::u16string, 4> AddressGroups(std::u16string_view text) {
    std::u16string rest = DelSpaces(text);
    std::array<std::u16string, kGroups> groups;
    for (std::u16string& group : groups) {
        group = CutField(rest, kDot);
        // The dot; nothing happens when the text has run out.
        if (!rest.empty()) {
            rest.erase(0, 1);
        }
    }
    return groups;
}

std::uint32_t IpStrToInt(std::u16string_view text) {
    constexpr auto kIntMaximum =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    std::uint32_t result = 0;
    int shift = 24;
    for (const std::u16string& field : AddressGroups(text)) {
        // The "0" in front makes an empty group read as 0. Only plain decimal digits count as a
        // number: no sign, no blank around it.
        const std::u16string group = u"0" + field;
        // Text that is not a number takes the same path as one too large, so both end in the one
        // error below, which quotes the group with its added "0".
        const std::uint64_t value =
            IsDecimalDigits(group) ? DigitsValue(group, kIntMaximum) : kIntMaximum + 1;
        if (value > kIntMaximum) {
            throw ConvertError("'" + Utf16ToUtf8(group) + "' is not a valid integer value");
        }
        result += static_cast<std::uint32_t>(value) << shift;
        shift -= 8;
    }
    return result;
}

void CheckAddressGroups(std::string_view field, std::u16string_view text) {
    // The groups exactly as IpStrToInt will read them.
    const std::array<std::u16string, kGroups> groups = AddressGroups(text);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const std::u16string& group = groups[index];
        // Empty and non-numeric groups pass here; IpStrToInt reads the former as 0 and throws for
        // the latter.
        if (IsDecimalDigits(group) &&
            DigitsValue(group, kAddressGroupMaximum) > kAddressGroupMaximum) {
            throw ConvertError(Prefixed(
                field, "group " + std::to_string(index + 1) + " is " + Utf16ToUtf8(group) +
                           ", but a group can be at most " + std::to_string(kAddressGroupMaximum)));
        }
    }
}

bool HasFourGroups(std::u16string_view text) {
    const std::u16string rest = DelSpaces(text);
    std::size_t groups = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = rest.find(kDot, start);
        const std::size_t end = dot == std::u16string::npos ? rest.size() : dot;
        // Catches an empty text, a doubled dot and a trailing one: after "1.2.3." start equals the
        // length.
        if (end == start) {
            return false;
        }
        ++groups;
        if (dot == std::u16string::npos) {
            return groups == kGroups;
        }
        start = dot + 1;
    }
}

std::uint32_t IpArgumentToInt(std::string_view name, std::string_view text) {
    const std::u16string typed = Utf8ToUtf16(text);
    CheckAddressGroups(name, typed);
    std::uint32_t address = 0;
    try {
        address = IpStrToInt(typed);
    } catch (const ConvertError& failure) {
        throw ConvertError(Prefixed(name, failure.text()));
    }
    if (!HasFourGroups(typed)) {
        throw ConvertError(
            Prefixed(name, "'" + std::string(text) + "' is not four groups such as 127.0.0.199"));
    }
    return address;
}

std::string IpIntToStr(std::uint32_t address) {
    char text[ZELKOR_ADDRESS_TEXT_SIZE];
    return ZelkorAddressText(address, text);
}
