#pragma once

#include <QString>

// Refuses an address text with a group above 255, which the conversion would otherwise carry
// into the group above it (192.168.0.300 would reach 192.168.1.44). Throws ConvertError with a
// text that names the field and the group. Groups that are not numbers are left to IpStrToInt.
void CheckAddressGroups(const QString& fieldName, const QString& text);
