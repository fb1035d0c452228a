/*
 * Keeps the reader's events in one macro list and expands it twice, once into named constants and
 * once into a table of rows. Code that records an event uses the constant, and code that shows one
 * passes the number to FindEventCode and reads the text of the row it gets. Both come from the
 * same line of the list, so a code and its text cannot drift apart, and a new event needs one new
 * line. Everything is constant, so lookups share no changing state.
 */
#pragma once

#include <cstdint>

// The reader's events, one row each: code, name in the code, and text. The texts are the
// reader's own, spelling included. The emulated reader records events by name; the audit list
// and zelkor-ctl show the texts.
#define ZELKOR_EVENT_CODES(EVENT)                                                                  \
    EVENT(0x3001, NewTagFound, "New tag found")                                                    \
    EVENT(0x3002, TagLoss, "Tag loss")                                                             \
    EVENT(0x3003, GateIsOn, "Gate is on")                                                          \
    EVENT(0x3004, GateIsOff, "Gate is off")                                                        \
    EVENT(0x3005, CarSensorOn, "Car sensor on")                                                    \
    EVENT(0x3006, CarSensorOff, "Car sensor off")                                                  \
    EVENT(0x3007, TagSendForEntry, "Tag send for entry")                                           \
    EVENT(0x3008, TagSendForExit, "Tag send for exit")                                             \
    EVENT(0x3009, Locked, "Locked")                                                                \
    EVENT(0x300A, Unlocked, "Unlocked")                                                            \
    EVENT(0x300B, SetOn, "Set on")                                                                 \
    EVENT(0x300C, SetOff, "Set off")                                                               \
    EVENT(0x300D, TagInOpposite, "Tag in opposit")                                                 \
    EVENT(0x300E, StackCleared, "Stack cleared")                                                   \
    EVENT(0x300F, TagRemoved, "Tag removed")                                                       \
    EVENT(0x3010, WaitCar, "Wait car")                                                             \
    EVENT(0x3011, WaitAccess, "Wait access")                                                       \
    EVENT(0x3012, WaitDefGateTime, "Wait def gate time")                                           \
    EVENT(0x3013, WaitGateClose, "Wait gate close")                                                \
    EVENT(0x3014, AccessFinished, "Access finished")                                               \
    EVENT(0x3015, CarNotFound, "Car not found")                                                    \
    EVENT(0x3016, GateNotOpened, "Gate not opened")                                                \
    EVENT(0x3017, GateNotClosed, "Gate not closed")                                                \
    EVENT(0x3018, DefaultAccessTime, "Default access time")                                        \
    EVENT(0x3019, StackOverflow, "Stack overflow")                                                 \
    EVENT(0x3101, BatteryLow, "Batteri low")                                                       \
    EVENT(0x3102, BatteryOk, "Battery OK")                                                         \
    EVENT(0x3103, ReaderOn, "Reader ON")                                                           \
    EVENT(0x3104, ReaderOff, "Reader off")

namespace zelkor::event {

// Each row becomes a constant of this namespace, such as NewTagFound with the value 0x3001. The
// name must therefore be a valid identifier and unique, or the build fails; a code used twice is
// not noticed here.
#define ZELKOR_EVENT_CONSTANT(code, name, text) constexpr std::uint16_t name = code;
ZELKOR_EVENT_CODES(ZELKOR_EVENT_CONSTANT)
#undef ZELKOR_EVENT_CONSTANT

struct EventCode {
    // The number as it stands in a transaction record, and the key of the lookup.
    std::uint16_t code;
    // The identifier of the constant, spelled as in the list.
    const char* name;
    // The wording shown to the user, which may differ from the name: TagInOpposite has "Tag in
    // opposit".
    const char* text;
};

// The # turns the identifier into a string, so the first row is 0x3001, "NewTagFound", "New tag
// found". The comma after the last row is allowed in an initializer.
#define ZELKOR_EVENT_ROW(code, name, text) {code, #name, text},
// Being inline, the table is one object for the whole program although many files include it.
inline constexpr EventCode kEventCodes[] = {ZELKOR_EVENT_CODES(ZELKOR_EVENT_ROW)};
#undef ZELKOR_EVENT_ROW

// The row of `code`; null for a code the reader gives no text.
constexpr const EventCode* FindEventCode(std::uint16_t code) {
    // A plain scan needs neither sorted nor gapless codes, so the jump from 0x3019 to 0x3101 needs
    // no special case. If a code stood in the list twice, the first row would win. The loop
    // variable must stay a reference, because the address of a copy would be dangling after the
    // return.
    for (const EventCode& row : kEventCodes) {
        if (row.code == code) {
            // Points into the constant table, so it stays valid for the whole run and the caller
            // frees nothing.
            return &row;
        }
    }
    return nullptr;
}

} // namespace zelkor::event
