#pragma once

#include "EmulatorOptions.h"
#include "EventGenerator.h"
#include "FaultPlan.h"
#include "ReaderState.h"
#include "WakeUp.h"
#include "zelkor/net/UdpSocket.h"
#include "zelkor/protocol/Frame.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zelkor {

struct EmulatorSnapshot {
    LocalDateTime clock;
    std::array<ChannelSettings, 2> channels;
    std::uint64_t held = 0;
    std::uint64_t recorded = 0;
    std::uint64_t handedOver = 0;
    std::uint64_t lost = 0;
    std::uint64_t forgotten = 0; // held when a power cut took the memory
    std::uint64_t clears = 0;
    std::uint64_t requests = 0;  // sound requests from the server
    std::uint64_t answers = 0;   // answers sent, repeats and duplicates included
    std::uint64_t repeats = 0;   // requests answered from the cache
    std::uint64_t ignored = 0;   // datagrams from another address
    std::uint64_t damaged = 0;   // requests that failed their checksum
    std::uint64_t badFrames = 0; // datagrams that are not our requests
};

// One line of the state file: its key and its value taken from a snapshot. The file and the
// help's list of its keys both come from kStateFields, in its order.
struct StateField {
    const char* key;
    std::string (*value)(const EmulatorSnapshot&);
};
extern const std::array<StateField, 15> kStateFields;

// key=value lines, one a field, for the state file.
std::string FormatStateReport(const EmulatorSnapshot& snapshot);

// The emulated reader: its state, its socket loop and its event generator, on one thread.
// run() serves until stop(); stop() and requestStateReport() may be called from another
// thread or a signal handler.
class ReaderEmulator {
public:
    explicit ReaderEmulator(const EmulatorOptions& options);
    // The same reader switched on again with what it kept through the power cut (`state`: its
    // transaction memory, settings, clock and identity); it records "Reader ON" as at any start.
    // Its answer cache and the answers it had not sent yet are gone.
    ReaderEmulator(const EmulatorOptions& options, ReaderState state);
    ~ReaderEmulator();
    ReaderEmulator(const ReaderEmulator&) = delete;
    ReaderEmulator& operator=(const ReaderEmulator&) = delete;

    // Binds the reader's address and port; empty, or the reason it failed.
    std::string open();
    Endpoint endpoint() const { return endpoint_; }

    void run();
    void stop() noexcept;
    void requestStateReport() noexcept;

    // Records `count` generated events at once, whatever the rate.
    void generate(std::size_t count);
    EmulatorSnapshot snapshot() const;
    // A copy of everything the reader keeps when it is switched off.
    ReaderState state() const;
    bool writeStateFile() const;

private:
    using Clock = std::chrono::steady_clock;
    struct PendingAnswer {
        Clock::time_point due;
        Endpoint to;
        std::vector<std::uint8_t> bytes;
        bool twice;
    };
    struct CachedAnswer {
        bool valid = false;
        std::vector<std::uint8_t> request;
        bool answered = false;
        std::vector<std::uint8_t> answer;
    };

    void serve(const Datagram& datagram);
    // The answer's bytes for a new request; false when the reader stays silent.
    bool answerTo(const Frame& request, std::vector<std::uint8_t>& answer);
    void send(const Endpoint& to, std::vector<std::uint8_t> answer);
    void transmit(const Endpoint& to, const std::vector<std::uint8_t>& answer, bool twice);
    void sendDue(Clock::time_point now);
    void generateDue(Clock::time_point now);
    // True when an event was recorded: none is while both channels are off.
    bool generateOne();
    bool trafficGoesOn() const;
    Clock::duration waitLimit(Clock::time_point now) const;
    void wake() noexcept;

    EmulatorOptions options_;
    Endpoint endpoint_;
    UdpSocket socket_;
    Datagram datagram_;
    WakeUp wakeUp_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reportWanted_{false};

    mutable std::mutex mutex_;
    ReaderState state_;
    EventGenerator generator_;
    FaultPlan faults_;
    CachedAnswer cache_;
    std::vector<PendingAnswer> pending_;
    Clock::time_point nextEvent_;
    std::uint64_t generated_ = 0; // by the traffic, for its end
    EmulatorSnapshot counters_;
};

} // namespace zelkor
