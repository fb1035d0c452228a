#pragma once

#include "TransactionMemory.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>

namespace zelkor {

// Believable gate traffic, one event at a time: a car comes to the gate of an active channel,
// its tag is read and sent on for entry or exit, the gate opens and closes, the car leaves and
// the tag is lost. Repeatable for a given seed.
class EventGenerator {
public:
    explicit EventGenerator(std::uint64_t seed) : random_(seed) {}

    // The next event, or none when neither channel is active.
    std::optional<ReaderEvent> next(bool channel1Active, bool channel2Active);

private:
    void startPassage(std::uint8_t channel);

    std::mt19937_64 random_;
    std::deque<ReaderEvent> passage_;
};

} // namespace zelkor
