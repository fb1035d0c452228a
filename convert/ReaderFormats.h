#pragma once

#include "ZelkorDll.h"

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
// The version text as window text, through the locale's 8-bit codec.
QString VersionToWindowText(const VersionBuffer* buffer);
// Serial number as hexadecimal groups, such as 108-17-00012A.
QString SerialToStr(const SerialRecord* record);
