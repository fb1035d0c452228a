/*
 * Holds the reader's records in a deque, oldest at the front, and counts what becomes of events
 * and records. record() checks the free places before store() numbers and appends, while
 * acknowledge() takes records off the front one at a time. clear() and wipe() both empty the
 * deque, but only wipe() restarts the numbering.
 */
#include "TransactionMemory.h"

#include "convert/EventCodes.h"

#include <algorithm>

namespace zelkor {

TransactionMemory::TransactionMemory(std::size_t capacity)
    : capacity_(std::max(capacity, kMinCapacity)) {}

void TransactionMemory::record(const ReaderEvent& event, const LocalDateTime& at) {
    const std::size_t free = capacity_ - records_.size();
    if (free >= 2) {
        store(event, at);
        return;
    }
    ++lost_;
    // With capacity 4 and three records held, the overflow record takes the last place; free is
    // then 0, and further events only raise lost_.
    if (free == 1) {
        store({0, event::StackOverflow, 0}, at);
    }
}

bool TransactionMemory::acknowledge(std::uint16_t number) {
    if (records_.empty() || records_.front().number != number) {
        return false;
    }
    records_.pop_front();
    ++handedOver_;
    return true;
}

void TransactionMemory::clear(const LocalDateTime& at) {
    records_.clear();
    store({0, event::StackCleared, 0}, at);
}

void TransactionMemory::wipe() {
    forgotten_ += records_.size();
    records_.clear();
    nextNumber_ = 1;
}

void TransactionMemory::store(const ReaderEvent& event, const LocalDateTime& at) {
    TransactionEntry entry;
    entry.number = nextNumber_++;
    entry.channel = event.channel;
    entry.eventCode = event.eventCode;
    entry.when = RecordTimeAt(at);
    entry.tag = event.tag;
    records_.push_back(entry);
    ++recorded_;
}

} // namespace zelkor
