#pragma once

#include "convert/DateTime.h"
#include "zelkor/protocol/Payloads.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zelkor {

// What happens at the reader's gate: one event of a channel (0: the reader itself).
struct ReaderEvent {
    std::uint8_t channel = 0;
    std::uint16_t eventCode = 0;
    std::uint32_t tag = 0;
};

// The reader's bounded transaction memory. Records get running numbers (1 first, wrapping) and
// leave only when the library acknowledges the oldest one by its number.
//
// Full memory: an event is stored while at least two places are free. When only one is free,
// it takes a "Stack overflow" record instead and the event is lost; while the memory is full,
// every further event is lost. Once the library has taken records, events are stored again.
class TransactionMemory {
public:
    static constexpr std::size_t kMinCapacity = 2;

    explicit TransactionMemory(std::size_t capacity);

    void record(const ReaderEvent& event, const LocalDateTime& at);
    // Removes the oldest record if it carries this number; false when it does not.
    bool acknowledge(std::uint16_t number);
    // Forgets everything, then records "Stack cleared".
    void clear(const LocalDateTime& at);
    // A power cut that takes the memory with it: every record held is gone unseen (counted as
    // forgotten), and numbering starts again from 1.
    void wipe();

    const TransactionEntry* oldest() const { return records_.empty() ? nullptr : &records_[0]; }
    std::size_t held() const { return records_.size(); }
    std::size_t capacity() const { return capacity_; }
    std::uint64_t recorded() const { return recorded_; }
    std::uint64_t handedOver() const { return handedOver_; }
    std::uint64_t lost() const { return lost_; }
    std::uint64_t forgotten() const { return forgotten_; }

private:
    void store(const ReaderEvent& event, const LocalDateTime& at);

    std::size_t capacity_;
    std::deque<TransactionEntry> records_;
    std::uint16_t nextNumber_ = 1;
    std::uint64_t recorded_ = 0;
    std::uint64_t handedOver_ = 0;
    std::uint64_t lost_ = 0;
    std::uint64_t forgotten_ = 0;
};

} // namespace zelkor
