#pragma once

#include <zelkor/ZelkorDll.h>

#include <cstdint>
#include <cstring>

// A record as the library fills it, with the bytes the list does not read set to noise.
inline TransactionRecord MakeRecord(std::uint8_t channel, std::uint16_t eventCode,
                                    std::uint16_t year, std::uint8_t month, std::uint8_t day,
                                    std::uint8_t hour, std::uint8_t minute, std::uint8_t second,
                                    std::uint32_t tag) {
    TransactionRecord record;
    std::memset(&record, 0xA5, sizeof record);
    record.channel = channel;
    record.eventCode = eventCode;
    record.year = year;
    record.month = month;
    record.day = day;
    record.hour = hour;
    record.minute = minute;
    record.second = second;
    record.tag = tag;
    return record;
}
