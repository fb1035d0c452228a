#pragma once

#include "ReaderClock.h"
#include "TransactionMemory.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Payloads.h"
#include <zelkor/ZelkorReader.h>

#include <array>
#include <cstdint>
#include <string>

namespace zelkor {

struct ChannelSettings {
    std::uint16_t active = 1;
    std::uint16_t memTime = 30;
    std::uint16_t dumping = 0;
};

struct ReaderAnswer {
    ReaderStatus status = ReaderStatus::Done;
    Bytes payload;
};

// Everything the emulated reader knows, and what it does with one request. No sockets.
class ReaderState {
public:
    ReaderState(std::string version, const std::array<std::uint8_t, kSerialSize>& serial,
                const ChannelSettings& initial, std::size_t capacity, std::uint32_t session,
                const LocalDateTime& clockStart);

    ReaderAnswer handle(Command command, const Bytes& request);
    void record(const ReaderEvent& event) { memory_.record(event, clock_.now()); }
    // A power cut that the transaction memory does not survive: it comes back empty, numbering
    // from 1, under a new session. Settings, clock and identity are kept.
    void loseMemory(std::uint32_t newSession);

    const std::array<ChannelSettings, ZELKOR_CHANNEL_COUNT>& channels() const { return channels_; }
    const TransactionMemory& memory() const { return memory_; }
    LocalDateTime clockNow() const { return clock_.now(); }
    std::uint64_t clears() const { return clears_; }
    std::uint32_t session() const { return session_; }

private:
    ReaderAnswer askTransaction(const TransactionAck& ack);
    ChannelSettings* channel(std::uint8_t number);

    std::string version_;
    std::array<std::uint8_t, kSerialSize> serial_;
    std::array<ChannelSettings, ZELKOR_CHANNEL_COUNT> channels_;
    TransactionMemory memory_;
    ReaderClock clock_;
    std::uint32_t session_;
    std::uint64_t clears_ = 0;
};

} // namespace zelkor
