#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The one owner of the dotted IPv4 text: how the window, zelkor-ctl, the emulator's flags and the
// call trace read and write an address. The library's address has the first group in the top
// byte. Every refusal is a ConvertError (convert/TextHelpers.h) whose text is UTF-8.

// The largest value a group may have before it is refused.
constexpr unsigned kAddressGroupMaximum = 255;

// The four groups as IpStrToInt reads them: blanks dropped first, then the fields between the
// dots; a missing group is empty, anything after the fourth is ignored.
std::array<std::u16string, 4> AddressGroups(std::u16string_view text);

// Dotted IPv4 text to the library's address. Groups are added in 32-bit arithmetic without a
// range test, so a group above 255 carries into the next one. Throws ConvertError
// "'%s' is not a valid integer value" (the group with "0" in front) for a group that, so
// prefixed, is not a decimal number within a signed 32-bit value.
std::uint32_t IpStrToInt(std::u16string_view text);

// Refuses a text with a group of decimal digits above 255, which IpStrToInt would carry into the
// group above it (192.168.0.300 would reach 192.168.1.44): throws ConvertError
// "<field>: group <n> is <group>, but a group can be at most 255". Groups that are not plain
// digits are left to IpStrToInt. `field` names the field or option, in UTF-8.
void CheckAddressGroups(std::string_view field, std::u16string_view text);

// True when the text, blanks dropped, is exactly four non-empty groups between three dots.
bool HasFourGroups(std::u16string_view text);

// An address given by name on a command line (zelkor-ctl's options, the emulator's flags), in
// UTF-8: read as the window reads its fields (CheckAddressGroups, then IpStrToInt), and also
// refused unless it is four groups, which IpStrToInt would fill with zeros: a script's typo must
// not reach an address nobody typed. Every refusal is a ConvertError that begins with `name`
// and ": "; the last one reads "<name>: '<text>' is not four groups such as 127.0.0.199".
std::uint32_t IpArgumentToInt(std::string_view name, std::string_view text);

// The address as dotted text, as the library writes it (ZelkorAddressText).
std::string IpIntToStr(std::uint32_t address);
