#pragma once

#include "zelkor/protocol/Commands.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace zelkor {

// The result codes that --fail can provoke, each by its real cause on the wire.
enum class ForcedFailure : std::uint8_t {
    RefuseArgument = 1, // answer with the status "refused argument"
    UnknownCommand = 2, // answer with the status "unknown command"
    DamagedAnswer = 3,  // answer with a checksum that does not hold
    NoAnswer = 4,       // do not answer
    MisfitPayload = 6,  // answer with a payload of the wrong size
};

std::optional<ForcedFailure> ForcedFailureFromCode(int code);

struct FaultSettings {
    double drop = 0;      // chance that a request, and separately an answer, is lost
    double corrupt = 0;   // chance that an answer has one bit flipped
    double duplicate = 0; // chance that an answer is sent twice
    std::chrono::milliseconds delay{0};
    // Chance that an answer is held back a further random time, up to lateBy, so that answers
    // sent after it overtake it (in-process only: zelkor-emu has no flag for it yet).
    double late = 0;
    std::chrono::milliseconds lateBy{50};
    std::map<Command, ForcedFailure> fail;
    std::uint64_t seed = 1;
};

// Decides, repeatably for a seed, what goes wrong with each datagram.
class FaultPlan {
public:
    explicit FaultPlan(const FaultSettings& settings)
        : settings_(settings), random_(settings.seed) {}

    bool dropRequest() { return happens(settings_.drop); }
    bool dropAnswer() { return happens(settings_.drop); }
    bool duplicateAnswer() { return happens(settings_.duplicate); }
    // Flips one bit that the checksum covers, past the fields that give the frame its shape,
    // so that the damage shows as a failed checksum.
    bool maybeCorrupt(std::vector<std::uint8_t>& frame);
    std::chrono::milliseconds delay() const { return settings_.delay; }
    // The delay of one answer: the fixed delay, and now and then a random time more, so that
    // answers arrive out of order.
    std::chrono::microseconds answerDelay();
    std::optional<ForcedFailure> forced(Command command) const;

private:
    bool happens(double chance);

    FaultSettings settings_;
    std::mt19937_64 random_;
};

// Breaks an encoded answer the way the failure asks.
void DamageChecksum(std::vector<std::uint8_t>& frame);

} // namespace zelkor
