#pragma once

#include <QString>
#include <cstdint>

// Texts of one row of the audit list, made from the raw fields of a transaction.

// Fixed English text of a reader event; empty for every code without one.
QString EventToStr(std::uint16_t code);

// True when year, month and day name a day of the Gregorian calendar, years 1 to 9999.
bool IsValidAuditDate(std::uint16_t year, std::uint8_t month, std::uint8_t day);

// "dd-mm-yy hh:nn:ss": day and month at least two digits, the year's last two digits, then the
// time with every part at least two digits and never range-checked (hour 123 stays 123). The
// same on every regional setting. An impossible date still shows its raw fields, followed by
// " (invalid date)", so one bad record cannot stop the listing.
QString AuditDateTimeToStr(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                           std::uint8_t hour, std::uint8_t minute, std::uint8_t second);

// "0x" and eight upper-case hexadecimal digits; empty for tag 0, which means "no tag".
QString TagToStr(std::uint32_t tag);

// The channel number in decimal, without leading zeros.
QString ChannelToStr(std::uint8_t channel);
