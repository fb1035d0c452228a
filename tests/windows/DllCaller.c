/*
 * A Windows caller of all 16 functions of Zelkor.dll, linked through the import library and run
 * under wine against an emulated reader, for either kit. On 32-bit Windows every call goes
 * through CallChecked, which pushes the arguments right to left, one 32-bit slot each, and
 * measures the stack pointer before the pushes and after the return: a stdcall callee removes
 * its own arguments, so the two must be equal. A callee that leaves them (a cdecl function behind
 * a stdcall name) shows as a shift of 4 bytes an argument. 64-bit Windows has one calling
 * convention, so there the call is a plain one.
 *   zelkor-dll-caller READER HOST   (dotted; the reader's port from ZELKOR_READER_PORT)
 * Prints one line a call; the exit status is the number of failed checks (0: all held).
 */
#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorResultText.h>

#include <stdio.h>
#include <string.h>

#if defined(_WIN64)
/* Each argument in a 64-bit slot, as the one calling convention passes it; no stack to measure. */
typedef uint32_t (*Function0)(void);
typedef uint32_t (*Function1)(uintptr_t);
typedef uint32_t (*Function2)(uintptr_t, uintptr_t);
typedef uint32_t (*Function3)(uintptr_t, uintptr_t, uintptr_t);
typedef uint32_t (*Function5)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
static uint32_t CallPlain(const void* function, const uintptr_t* a, uint32_t count) {
    switch (count) {
    case 0:
        return ((Function0)function)();
    case 1:
        return ((Function1)function)(a[0]);
    case 2:
        return ((Function2)function)(a[0], a[1]);
    case 3:
        return ((Function3)function)(a[0], a[1], a[2]);
    case 5:
        return ((Function5)function)(a[0], a[1], a[2], a[3], a[4]);
    default:
        return 0xFFFFFFFFu;
    }
}
#else
/* uint32_t CallChecked(const void* function, const uintptr_t* arguments, uint32_t count,
 *                      int32_t* stackShift): cdecl itself. edi, which the callee must keep,
 * holds the stack pointer of before the pushes; it is put back whatever the callee did. */
__asm__(".text\n"
        ".globl _CallChecked\n"
        "_CallChecked:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl 12(%ebp), %esi\n"
        "    movl 16(%ebp), %ecx\n"
        "    movl %esp, %edi\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%esi,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  call *8(%ebp)\n"
        "    movl %esp, %ecx\n"
        "    subl %edi, %ecx\n"
        "    movl 20(%ebp), %edx\n"
        "    movl %ecx, (%edx)\n"
        "    movl %edi, %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebp\n"
        "    ret\n");
uint32_t CallChecked(const void* function, const uintptr_t* arguments, uint32_t count,
                     int32_t* stackShift);
#endif

static int failures = 0;

static void Expect(int holds, const char* what) {
    if (!holds) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

/* One call, through the checker where there is a stack to check; `expected` is the result's
 * low 16 bits. */
static uint32_t Call(const char* name, const void* function, const uintptr_t* arguments,
                     uint32_t count, uint32_t expected) {
#if defined(_WIN64)
    const uint32_t result = CallPlain(function, arguments, count);
    printf("%s: %lu %s\n", name, (unsigned long)(result & 0xFFFFu), ZelkorResultText(result));
#else
    int32_t shift = 12345;
    const uint32_t result = CallChecked(function, arguments, count, &shift);
    printf("%s: %lu %s, stack shift %ld\n", name, (unsigned long)(result & 0xFFFFu),
           ZelkorResultText(result), (long)shift);
    Expect(shift == 0, "the callee removed exactly its arguments");
#endif
    Expect((result & 0xFFFFu) == expected, "the expected result");
    return result;
}

#define ARGS(...)                                                                                  \
    (const uintptr_t[]){__VA_ARGS__}, sizeof((const uintptr_t[]){__VA_ARGS__}) / sizeof(uintptr_t)
#define NO_ARGS NULL, 0
#define P(pointer) (uintptr_t)(pointer)

static uint32_t Address(const char* text) {
    unsigned a, b, c, d;
    if (sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4) {
        return 0;
    }
    return (uint32_t)a << 24 | (uint32_t)b << 16 | (uint32_t)c << 8 | (uint32_t)d;
}

int main(int argc, char** argv) {
    VersionBuffer version;
    SerialRecord serial;
    TransactionRecord record;
    uint16_t words[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    uint16_t word = 0xEEEE;
    if (argc != 3) {
        fprintf(stderr, "usage: zelkor-dll-caller READER HOST\n");
        return 64;
    }
    memset(&version, 0xEE, sizeof version);
    memset(&serial, 0xEE, sizeof serial);
    memset(&record, 0xEE, sizeof record);

    Call("SetReaderIp", (const void*)SetReaderIp, ARGS(Address(argv[1])), ZELKOR_OK);
    Call("SetServerIp", (const void*)SetServerIp, ARGS(Address(argv[2])), ZELKOR_OK);
    Call("DllStart", (const void*)DllStart, ARGS(1), ZELKOR_OK);
    /* The header serves a plain C call too. */
    Expect(DllStarted() != 0, "a direct call of DllStarted: running");

    Call("GetVersionStr", (const void*)GetVersionStr, ARGS(1, P(&version)), ZELKOR_OK);
    version.bytes[ZELKOR_VERSION_BUFFER_SIZE - 1] = 0;
    printf("version: %s\n", (const char*)version.bytes);
    Expect(strcmp((const char*)version.bytes, "Windows caller's reader") == 0, "the version text");

    Call("ReadSerial", (const void*)ReadSerial, ARGS(1, P(&serial)), ZELKOR_OK);
    Expect(memcmp(serial.bytes, "\x10\x11\x12\x13\x14\x15\x2A\x00", 8) == 0,
           "the serial number's bytes, byte 0 first");

    /* 1 0 2024-03-15 14:05:09: a Friday (the reader counts Sunday 1 .. Saturday 7). */
    Call("SetDateTime", (const void*)SetDateTime,
         ARGS(1, 9u + 5u * 256u + 14u * 65536u + 6u * 16777216u, 15u + 3u * 256u + 2024u * 65536u),
         ZELKOR_OK);

    Call("SetChannelActivity", (const void*)SetChannelActivity, ARGS(1, 2, 0), ZELKOR_OK);
    Call("SetTagMemTime", (const void*)SetTagMemTime, ARGS(1, 1, 450), ZELKOR_OK);
    Call("SetDumping", (const void*)SetDumping, ARGS(1, 2, 7), ZELKOR_OK);
    Call("GetRfChannelsStat", (const void*)GetRfChannelsStat,
         ARGS(1, P(&words[0]), P(&words[1]), P(&words[2]), P(&words[3])), ZELKOR_OK);
    printf("channels: %u %u %u %u\n", words[0], words[1], words[2], words[3]);
    Expect(words[0] == 1 && words[1] == 0, "channel 1 active, channel 2 switched off");
    Call("GetTagMemTime", (const void*)GetTagMemTime, ARGS(1, 1, P(&word)), ZELKOR_OK);
    Expect(word == 450, "channel 1's tag memory time as written");
    word = 0xEEEE;
    Call("GetDumping", (const void*)GetDumping, ARGS(1, 2, P(&word)), ZELKOR_OK);
    Expect(word == 7, "channel 2's dumping as written");
    /* A channel the reader does not have: refused, and the callee still cleans up. */
    Call("GetDumping", (const void*)GetDumping, ARGS(1, 3, P(&word)), ZELKOR_INVALID_PARAMETER);

    Call("AskTransaction", (const void*)AskTransaction, ARGS(1, P(&record)), ZELKOR_OK);
    printf("transaction: number %u, event 0x%04X, %04u-%02u-%02u\n", (unsigned)record.number,
           (unsigned)record.eventCode, (unsigned)record.year, (unsigned)record.month,
           (unsigned)record.day);
    Expect(record.eventCode != 0 && record.spare3[0] == 0 && record.spare18[3] == 0,
           "a transaction record filled");
    Call("ClearTransactions", (const void*)ClearTransactions, ARGS(1), ZELKOR_OK);
    /* The reader's memory holds its own note of the clear, and then nothing. */
    memset(&record, 0xEE, sizeof record);
    Call("AskTransaction", (const void*)AskTransaction, ARGS(1, P(&record)), ZELKOR_OK);
    Expect(record.eventCode == 0x300E && record.year == 2024 && record.month == 3 &&
               record.day == 15 && record.hour == 14,
           "the clear's record, on the clock as set");
    memset(&record, 0xEE, sizeof record);
    Call("AskTransaction", (const void*)AskTransaction, ARGS(1, P(&record)), ZELKOR_OK);
    Expect(record.eventCode == 0, "nothing to list after the clear");

    Call("DllStop", (const void*)DllStop, NO_ARGS, ZELKOR_OK);
    Expect(DllStarted() == 0, "not running after DllStop");
    /* A call after the stop: the library's own failure, returned the stdcall way. */
    Call("GetVersionStr", (const void*)GetVersionStr, ARGS(1, P(&version)), ZELKOR_INTERFACE_ERROR);
    printf("%d failed checks\n", failures);
    return failures;
}
