/*
 * An integrator's program in plain C99, built against an installed tree: it talks to a reader
 * (the emulator on loopback) through the public header alone.
 *   caller READER-ADDRESS HOST-ADDRESS   (dotted, as the library's callers pass them)
 */
#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorResultText.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t Address(const char* text) {
    unsigned a, b, c, d;
    if (sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4) {
        fprintf(stderr, "caller: '%s' is not an address\n", text);
        exit(64);
    }
    return (uint32_t)a << 24 | (uint32_t)b << 16 | (uint32_t)c << 8 | (uint32_t)d;
}

static int failed = 0;

static void Check(const char* call, uint32_t result) {
    printf("%s: %s\n", call, ZelkorResultText(result));
    if ((result & 0xFFFFu) != ZELKOR_OK) {
        failed = 1;
    }
}

int main(int argc, char** argv) {
    VersionBuffer version;
    SerialRecord serial;
    TransactionRecord record;
    if (argc != 3) {
        fprintf(stderr, "usage: caller READER HOST\n");
        return 64;
    }
    SetReaderIp(Address(argv[1]));
    SetServerIp(Address(argv[2]));
    DllStart(1);
    if ((DllStarted() & 0xFFFFu) == 0) {
        printf("DllStarted: not running\n");
        return 1;
    }
    memset(&version, 0, sizeof version);
    Check("GetVersionStr", GetVersionStr(1, &version));
    version.bytes[ZELKOR_VERSION_BUFFER_SIZE - 1] = 0;
    printf("version: %s\n", (const char*)version.bytes);
    Check("ReadSerial", ReadSerial(1, &serial));
    Check("AskTransaction", AskTransaction(1, &record));
    printf("event: 0x%04X number %u\n", (unsigned)record.eventCode, (unsigned)record.number);
    printf("text of 7: %s\n", ZelkorResultText(7));
    DllStop();
    return failed;
}
