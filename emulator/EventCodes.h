/*
 * Plain 16-bit constants with no logic: the generator builds its passages from the tag, gate and
 * car sensor codes, and each start of the reader records ReaderOn.
 */
#pragma once

#include <cstdint>

// Event codes of the transactions the emulated reader records.
namespace zelkor::event {

constexpr std::uint16_t NewTagFound = 0x3001;
constexpr std::uint16_t TagLoss = 0x3002;
constexpr std::uint16_t GateIsOn = 0x3003;
constexpr std::uint16_t GateIsOff = 0x3004;
constexpr std::uint16_t CarSensorOn = 0x3005;
constexpr std::uint16_t CarSensorOff = 0x3006;
constexpr std::uint16_t TagSendForEntry = 0x3007;
constexpr std::uint16_t TagSendForExit = 0x3008;
constexpr std::uint16_t StackCleared = 0x300E;
constexpr std::uint16_t StackOverflow = 0x3019;
constexpr std::uint16_t ReaderOn = 0x3103;

} // namespace zelkor::event
