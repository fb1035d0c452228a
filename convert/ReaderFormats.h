#pragma once

#include <zelkor/ZelkorDll.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

// Day in bits 0-7, month in 8-15, the full year in 16-31.
std::uint32_t PackDate(const QDateTime& localTime);
// Second in bits 0-7, minute in 8-15, hour in 16-23, weekday (1 Sunday .. 7 Saturday) in
// 24-31; milliseconds are dropped.
std::uint32_t PackTime(const QDateTime& localTime);
// The version's 8-bit text: up to the first zero byte, at most 64 characters.
QByteArray VersionToStr(const VersionBuffer* buffer);
// The version text as window text: each byte one character of the system's 8-bit code page.
QString VersionToWindowText(const VersionBuffer* buffer);
// The 8-bit code page of the user's locale (LC_ALL, LC_CTYPE, LANG) by its iconv name (such as
// "KOI8-R"), or empty when it has none: a UTF-8 or other multi-byte locale, or plain ASCII.
QByteArray SystemCodePage();
// Each byte one character: through the named 8-bit code page, or Windows-1252 when the name is
// empty or unknown. A byte the code page leaves undefined, and each of 1252's five gaps, is the
// Latin-1 character of the same number. Never U+FFFD, always as many characters as bytes.
QString EightBitToText(const QByteArray& bytes, const QByteArray& codePage);
// Serial number as hexadecimal groups, such as 108-17-00012A.
QString SerialToStr(const SerialRecord* record);
