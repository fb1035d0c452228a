#pragma once

#include <cstdint>

// The reader's fixed numbers as its documentation states them, written out here rather than
// taken from the code's own constants, so that a wrong constant cannot pass its own test.
namespace zelkor::test::fact {

constexpr std::uint16_t ReaderPort = 40110;

// The channels, and the largest value the reader stores for each setting.
constexpr int FirstChannel = 1;
constexpr int ChannelCount = 2;
constexpr int MaxActivity = 1;
constexpr int MaxMemTime = 60000;
constexpr int MaxDumping = 255;

// Event codes of the reader's own transactions.
constexpr std::uint16_t ReaderOn = 0x3103;      // 12547
constexpr std::uint16_t StackCleared = 0x300E;  // 12302
constexpr std::uint16_t StackOverflow = 0x3019; // 12313

} // namespace zelkor::test::fact
