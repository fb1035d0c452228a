/*
 * The reader's own facts, as the library's contract (ZelkorDll.h) relies on them: its channels
 * and their limits, the mask of a result, the packed date and time, the first argument of every
 * call, the words GetRfChannelsStat fills, the address as dotted text, and which threads may
 * call. C and header only: the library, the emulated reader, zelkor-ctl and the window take them
 * from here, and so can an integrator's program.
 */
#ifndef ZELKOR_READER_H
#define ZELKOR_READER_H

#include <zelkor/ZelkorDll.h>

#include <stdio.h>

/*
 * Threads: the library keeps one client for the whole process, and every call takes one lock
 * for its whole length. Calls from several threads are safe: they reach the reader one at a
 * time, never interleaved, each waiting for the call under way (up to that call's time budget).
 * DllStop waits the same way, so a call that comes after it returns ZELKOR_INTERFACE_ERROR.
 */

/* The first argument of every call that takes one: the constant 1; any other value is refused
 * with ZELKOR_INVALID_PARAMETER before anything is sent. */
#define ZELKOR_ONE 1u

/* Only the low 16 bits of a returned value count. */
#define ZELKOR_RESULT_MASK 0xFFFFu

/* The result code of a value a function returned. */
static inline uint16_t ZelkorResultCode(uint32_t returned) {
    return (uint16_t)(returned & ZELKOR_RESULT_MASK);
}

/* The RF channels are numbered 1 to ZELKOR_CHANNEL_COUNT; transactions of the reader itself
 * carry channel 0. */
#define ZELKOR_FIRST_CHANNEL 1
#define ZELKOR_CHANNEL_COUNT 2

/* The largest value the reader stores for each channel setting; it refuses anything above.
 * Each setting starts at 0. */
#define ZELKOR_MAX_ACTIVITY 1     /* SetChannelActivity: 1 active, 0 not */
#define ZELKOR_MAX_MEM_TIME 60000 /* SetTagMemTime, in the reader's units (a tenth shows) */
#define ZELKOR_MAX_DUMPING 255    /* SetDumping */

/* GetRfChannelsStat's four words, in their order: channel 1's activity, channel 2's activity,
 * `held` (the transactions the reader holds) and `places` (the places of its transaction memory),
 * the last two capped at 65535. */

/* The date and time SetDateTime takes, in the forms the reader packs them.
 * Packed date: day in bits 0-7, month in 8-15, the full year in 16-31.
 * Packed time: second in bits 0-7, minute in 8-15, hour in 16-23, weekday in 24-31, counted
 * 1 Sunday to 7 Saturday. */
typedef struct ZelkorDateTime {
    uint32_t year;    /* in full: 2024, not 24 */
    uint32_t month;   /* 1 to 12 */
    uint32_t day;     /* 1 to 31 */
    uint32_t hour;    /* 0 to 23 */
    uint32_t minute;  /* 0 to 59 */
    uint32_t second;  /* 0 to 59 */
    uint32_t weekday; /* 1 Sunday to 7 Saturday */
} ZelkorDateTime;

/* day + month * 256 + year * 65536, in 32-bit arithmetic. */
static inline uint32_t ZelkorPackDate(const ZelkorDateTime* time) {
    return time->day + time->month * 256u + time->year * 65536u;
}

/* second + minute * 256 + hour * 65536 + weekday * 16777216, in 32-bit arithmetic. */
static inline uint32_t ZelkorPackTime(const ZelkorDateTime* time) {
    return time->second + time->minute * 256u + time->hour * 65536u + time->weekday * 16777216u;
}

/* The fields of both packed forms, as they stand: no test of their ranges. */
static inline ZelkorDateTime ZelkorUnpackDateTime(uint32_t packedTime, uint32_t packedDate) {
    ZelkorDateTime time;
    time.year = packedDate >> 16;
    time.month = (packedDate >> 8) & 0xFFu;
    time.day = packedDate & 0xFFu;
    time.hour = (packedTime >> 16) & 0xFFu;
    time.minute = (packedTime >> 8) & 0xFFu;
    time.second = packedTime & 0xFFu;
    time.weekday = packedTime >> 24;
    return time;
}

/* Room for the longest dotted address and its ending zero: "255.255.255.255". */
#define ZELKOR_ADDRESS_TEXT_SIZE 16

/* An address as SetReaderIp and SetServerIp take it, as dotted text, top byte first: 0x7F0000C7
 * gives "127.0.0.199". Returns `text`. */
static inline char* ZelkorAddressText(uint32_t address, char text[ZELKOR_ADDRESS_TEXT_SIZE]) {
    snprintf(text, ZELKOR_ADDRESS_TEXT_SIZE, "%u.%u.%u.%u", (unsigned)(address >> 24),
             (unsigned)(address >> 16 & 0xFFu), (unsigned)(address >> 8 & 0xFFu),
             (unsigned)(address & 0xFFu));
    return text;
}

#endif /* ZELKOR_READER_H */
