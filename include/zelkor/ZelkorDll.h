/*
 * The reader library: the 16 functions the wizard imports by name, and the records they fill.
 *
 * On 32-bit Windows the same declarations bind to the maker's Zelkor.dll (standard calling
 * convention, one 32-bit slot per argument); elsewhere they bind to our libZelkor.so.
 * Every function returns a 32-bit value of which only the low 16 bits count (their texts are in
 * ZelkorResultText.h);
 * 0 means success, except for DllStarted, whose non-zero result means "running".
 * Multi-byte record fields are little-endian, as the reader sends them.
 * The argument `one` is always ZELKOR_ONE; the channels, the settings' limits, the packed date
 * and time and the rule for threads are in ZelkorReader.h.
 */
#ifndef ZELKOR_DLL_H
#define ZELKOR_DLL_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define ZELKOR_CALL __stdcall
#else
#define ZELKOR_CALL
#endif

#if defined(_WIN32) && defined(ZELKOR_BUILDING_LIBRARY)
#define ZELKOR_EXPORT /* Zelkor.def names the exports, undecorated */
#elif defined(_WIN32)
#define ZELKOR_EXPORT __declspec(dllimport)
#elif defined(ZELKOR_BUILDING_LIBRARY)
#define ZELKOR_EXPORT __attribute__((visibility("default")))
#else
#define ZELKOR_EXPORT
#endif

#define ZELKOR_API ZELKOR_EXPORT uint32_t ZELKOR_CALL

/* Result codes, low 16 bits of every result; anything from 7 up has no meaning of its own. */
#define ZELKOR_OK 0                /* success */
#define ZELKOR_INVALID_PARAMETER 1 /* the reader refused an argument */
#define ZELKOR_INVALID_COMMAND 2   /* the reader does not know the command */
#define ZELKOR_INVALID_CRC 3       /* the only answers failed their checksum */
#define ZELKOR_EXCHANGE_TIMEOUT 4  /* no valid answer within the call's time budget */
#define ZELKOR_INTERFACE_ERROR 5   /* the library does not run, or its socket failed */
#define ZELKOR_NO_VALID_DATA 6     /* a well-formed answer whose payload does not fit */
#define ZELKOR_LAST_RESULT ZELKOR_NO_VALID_DATA /* the highest code with a meaning */

/* Record sizes fixed by the reader. */
#define ZELKOR_VERSION_BUFFER_SIZE 128
#define ZELKOR_SERIAL_RECORD_SIZE 16
#define ZELKOR_TRANSACTION_RECORD_SIZE 22

/* 8-bit version text ending at its first zero byte. */
typedef struct VersionBuffer {
    uint8_t bytes[ZELKOR_VERSION_BUFFER_SIZE];
} VersionBuffer;

/* Serial number; bytes 0 to 6 carry it, 7 to 15 are the reader's own. */
typedef struct SerialRecord {
    uint8_t bytes[ZELKOR_SERIAL_RECORD_SIZE];
} SerialRecord;

/* One transaction of the reader's memory, packed, little-endian. */
#pragma pack(push, 1)
typedef struct TransactionRecord {
    uint16_t number;    /* 0: the reader's running number of the transaction */
    uint8_t channel;    /* 2: RF channel, 1 or 2 (0 for events of the reader itself) */
    uint8_t spare3[2];  /* 3: always 0 */
    uint16_t eventCode; /* 5: 0 means "nothing to list" */
    uint16_t year;      /* 7: in full, as the reader's clock holds it */
    uint8_t month;      /* 9 */
    uint8_t day;        /* 10 */
    uint8_t hour;       /* 11 */
    uint8_t minute;     /* 12 */
    uint8_t second;     /* 13 */
    uint32_t tag;       /* 14: 0 means no tag */
    uint8_t spare18[4]; /* 18: always 0 */
} TransactionRecord;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(TransactionRecord) == ZELKOR_TRANSACTION_RECORD_SIZE, "packed record");
extern "C" {
#endif

ZELKOR_API DllStart(uint32_t one);
ZELKOR_API DllStarted(void);
ZELKOR_API DllStop(void);
/* Addresses as IpStrToInt makes them: the first group of the dotted text in the top byte. */
ZELKOR_API SetReaderIp(uint32_t readerAddress);
ZELKOR_API SetServerIp(uint32_t serverAddress);
ZELKOR_API GetVersionStr(uint32_t one, VersionBuffer* buffer);
ZELKOR_API ReadSerial(uint32_t one, SerialRecord* record);
ZELKOR_API SetDateTime(uint32_t one, uint32_t packedTime, uint32_t packedDate);
/* Channel 1's and channel 2's activity, the transactions held and the memory's places. */
ZELKOR_API GetRfChannelsStat(uint32_t one, uint16_t* active1, uint16_t* active2, uint16_t* held,
                             uint16_t* places);
ZELKOR_API SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active);
ZELKOR_API GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime);
ZELKOR_API SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime);
ZELKOR_API GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping);
ZELKOR_API SetDumping(uint32_t one, uint32_t channel, uint16_t dumping);
ZELKOR_API AskTransaction(uint32_t one, TransactionRecord* record);
ZELKOR_API ClearTransactions(uint32_t one);

#ifdef __cplusplus
}
#endif

#endif /* ZELKOR_DLL_H */
