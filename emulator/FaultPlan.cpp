/*
 * Decides the faults by drawing from one seeded random stream, so the number and order of the
 * calls are part of what a seed reproduces. A chance of zero draws nothing and leaves the stream
 * where it was.
 */
#include "FaultPlan.h"

#include "zelkor/protocol/Frame.h"

namespace zelkor {

std::optional<ForcedFailure> ForcedFailureFromCode(int code) {
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
        return static_cast<ForcedFailure>(code);
    default:
        return std::nullopt;
    }
}

bool FaultPlan::happens(double chance) {
    if (chance <= 0) {
        return false;
    }
    // The draw lies in [0, 1), so a chance of 1 always comes true.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

bool FaultPlan::maybeCorrupt(std::vector<std::uint8_t>& frame) {
    // Bytes 4 on: command, status, sequence, then (after the length) payload and checksum.
    constexpr std::size_t kLengthField = 8;
    if (!happens(settings_.corrupt) || frame.size() < kHeaderSize + kCrcSize) {
        return false;
    }
    // The draw leaves out six bytes, the first four and the two of the length, and picks from 8 on
    // then step over the length. A frame of 20 bytes draws 4 to 17, and 8 to 17 become 10 to 19.
    std::size_t index = 4 + random_() % (frame.size() - 4 - 2);
    if (index >= kLengthField) {
        index += 2;
    }
    frame[index] ^= static_cast<std::uint8_t>(1u << (random_() % 8));
    return true;
}

std::chrono::microseconds FaultPlan::answerDelay() {
    std::chrono::microseconds delay = settings_.delay;
    if (happens(settings_.late)) {
        const auto range = std::chrono::microseconds(settings_.lateBy).count();
        delay += std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, range)(random_));
    }
    return delay;
}

std::optional<ForcedFailure> FaultPlan::forced(Command command) const {
    const auto found = settings_.fail.find(command);
    if (found == settings_.fail.end()) {
        return std::nullopt;
    }
    return found->second;
}

void DamageChecksum(std::vector<std::uint8_t>& frame) {
    if (!frame.empty()) {
        frame.back() ^= 0xFF;
    }
}

} // namespace zelkor
