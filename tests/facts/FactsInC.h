#pragma once

#include <stdint.h>

// The facts header's inline functions as a C compiler builds them, for the test to compare.
#ifdef __cplusplus
extern "C" {
#endif

uint32_t PackDateInC(uint32_t year, uint32_t month, uint32_t day);
uint32_t PackTimeInC(uint32_t hour, uint32_t minute, uint32_t second, uint32_t weekday);
uint16_t ResultCodeInC(uint32_t returned);
const char* AddressTextInC(uint32_t address, char* text);

#ifdef __cplusplus
}
#endif
