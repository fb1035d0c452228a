/*
 * The 16 functions of Zelkor.dll built cdecl behind the same plain names: the caller removes the
 * arguments, so a stdcall caller's stack drifts by their bytes at every call. The DLL check must
 * refuse this library; it is never run.
 */
#include <stdint.h>

#define STAND_IN uint32_t __cdecl

STAND_IN DllStart(uint32_t one) {
    return one != 1;
}
STAND_IN DllStarted(void) {
    return 1;
}
STAND_IN DllStop(void) {
    return 0;
}
STAND_IN SetReaderIp(uint32_t address) {
    return address == 0;
}
STAND_IN SetServerIp(uint32_t address) {
    return address == 0;
}
STAND_IN GetVersionStr(uint32_t one, uint8_t* buffer) {
    return one != 1 || !buffer;
}
STAND_IN ReadSerial(uint32_t one, uint8_t* record) {
    return one != 1 || !record;
}
STAND_IN SetDateTime(uint32_t one, uint32_t time, uint32_t date) {
    return one + time + date;
}
STAND_IN GetRfChannelsStat(uint32_t one, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d) {
    return one != 1 || !a || !b || !c || !d;
}
STAND_IN SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active) {
    return one + channel + active;
}
STAND_IN GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime) {
    return one + channel + !memTime;
}
STAND_IN SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime) {
    return one * channel + memTime;
}
STAND_IN GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping) {
    return one - channel + !dumping;
}
STAND_IN SetDumping(uint32_t one, uint32_t channel, uint16_t dumping) {
    return one - channel + dumping;
}
STAND_IN AskTransaction(uint32_t one, uint8_t* record) {
    return one != 1 || !record;
}
STAND_IN ClearTransactions(uint32_t one) {
    return one != 1;
}
