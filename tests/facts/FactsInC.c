/* The facts header is C: this file includes it as a C program would, under strict warnings. */
#include "FactsInC.h"

#include <zelkor/ZelkorReader.h>
#include <zelkor/ZelkorResultText.h>

uint32_t PackDateInC(uint32_t year, uint32_t month, uint32_t day) {
    ZelkorDateTime time = {0};
    time.year = year;
    time.month = month;
    time.day = day;
    return ZelkorPackDate(&time);
}

uint32_t PackTimeInC(uint32_t hour, uint32_t minute, uint32_t second, uint32_t weekday) {
    ZelkorDateTime time = {0};
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.weekday = weekday;
    return ZelkorPackTime(&time);
}

uint16_t ResultCodeInC(uint32_t returned) {
    return ZelkorResultCode(returned);
}

const char* AddressTextInC(uint32_t address, char* text) {
    return ZelkorAddressText(address, text);
}
