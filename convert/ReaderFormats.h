#pragma once

#include <zelkor/ZelkorDll.h>

#include <string>

// The version's 8-bit text: up to the first zero byte, at most 64 characters.
std::string VersionToStr(const VersionBuffer* buffer);
// The version text as window text: each byte one character of the system's 8-bit code page
// (convert/CodePage.h).
std::u16string VersionToWindowText(const VersionBuffer* buffer);
// Serial number as hexadecimal groups, such as 108-17-00012A (ASCII).
std::string SerialToStr(const SerialRecord* record);
