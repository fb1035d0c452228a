/*
 * The text of a library result, the one table of them: the window's status line, the call
 * trace and zelkor-ctl all take their words from here. Header only, so the library still
 * exports nothing but its 16 functions.
 */
#ifndef ZELKOR_RESULT_TEXT_H
#define ZELKOR_RESULT_TEXT_H

#include <zelkor/ZelkorReader.h>

/* Total over every value: only the low 16 bits count, and every code above ZELKOR_LAST_RESULT
 * is "UNKNOWN". */
static inline const char* ZelkorResultText(uint32_t result) {
    switch (ZelkorResultCode(result)) {
    case ZELKOR_OK:
        return "OK";
    case ZELKOR_INVALID_PARAMETER:
        return "Invalid parameter";
    case ZELKOR_INVALID_COMMAND:
        return "Invalid command";
    case ZELKOR_INVALID_CRC:
        return "Invalid CRC";
    case ZELKOR_EXCHANGE_TIMEOUT:
        return "Exchange timeout";
    case ZELKOR_INTERFACE_ERROR:
        return "Interface error";
    case ZELKOR_NO_VALID_DATA:
        return "No valid data";
    default:
        return "UNKNOWN";
    }
}

/* One past the highest code with a text of its own, for a caller that lists them all. */
#define ZELKOR_RESULT_TEXT_COUNT (ZELKOR_LAST_RESULT + 1)

#endif /* ZELKOR_RESULT_TEXT_H */
