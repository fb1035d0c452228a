/*
 * Runs the reader as a single loop: wait for a datagram, a wake-up or the next deadline, serve at
 * most one request, record the events that are due and send the answers that are due. A request
 * passes from serve() through answerTo() to ReaderState, and its answer through send(), where the
 * faults strike, to transmit(). One mutex guards the state, generator, faults, cache, queue and
 * counters against calls from other threads, while stopping and report requests use atomic flags.
 * open() has to succeed before run().
 */
#include "ReaderEmulator.h"

#include "convert/EventCodes.h"
#include "zelkor/protocol/Frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace zelkor {
namespace {

// Generated events are not worth a busy loop: the wait is never shorter than this.
constexpr auto kMaxWait = std::chrono::milliseconds(500);

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// StateField. The size must follow the list: a spare element would hold null pointers, which
// FormatStateReport() would use.
const std::array<StateField, 15> kStateFields{{
    {"clock",
     [](const EmulatorSnapshot& s) {
         return std::to_string(s.clock.year) + '-' + TwoDigits(s.clock.month) + '-' +
                TwoDigits(s.clock.day) + ' ' + TwoDigits(s.clock.hour) + ':' +
                TwoDigits(s.clock.minute) + ':' + TwoDigits(s.clock.second);
     }},
    {"active1", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[0].active); }},
    {"active2", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[1].active); }},
    {"memtime1", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[0].memTime); }},
    {"memtime2", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[1].memTime); }},
    {"dumping1", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[0].dumping); }},
    {"dumping2", [](const EmulatorSnapshot& s) { return std::to_string(s.channels[1].dumping); }},
    {"held", [](const EmulatorSnapshot& s) { return std::to_string(s.held); }},
    {"recorded", [](const EmulatorSnapshot& s) { return std::to_string(s.recorded); }},
    {"handed_over", [](const EmulatorSnapshot& s) { return std::to_string(s.handedOver); }},
    {"lost", [](const EmulatorSnapshot& s) { return std::to_string(s.lost); }},
    {"clears", [](const EmulatorSnapshot& s) { return std::to_string(s.clears); }},
    {"requests", [](const EmulatorSnapshot& s) { return std::to_string(s.requests); }},
    {"answers", [](const EmulatorSnapshot& s) { return std::to_string(s.answers); }},
    {"ignored", [](const EmulatorSnapshot& s) { return std::to_string(s.ignored); }},
}};

std::string FormatStateReport(const EmulatorSnapshot& s) {
    std::string text;
    for (const StateField& field : kStateFields) {
        text += std::string(field.key) + '=' + field.value(s) + '\n';
    }
    return text;
}

// The session number comes from the random device and so does not follow the seed, while traffic
// and faults do. ReaderState records ReaderOn itself in its constructor.
ReaderEmulator::ReaderEmulator(const EmulatorOptions& options)
    : options_(options), endpoint_{options.readerAddress, options.port},
      state_(options.version, options.serial, options.channel, options.capacity,
             static_cast<std::uint32_t>(std::random_device{}()), HostLocalTime()),
      generator_(options.faults.seed), faults_(options.faults) {}

// The version, serial, channel settings and capacity in the options are not used here, since the
// state brings its own. Its constructor does not run again for a moved state, so ReaderOn is
// recorded in the body.
ReaderEmulator::ReaderEmulator(const EmulatorOptions& options, ReaderState state)
    : options_(options), endpoint_{options.readerAddress, options.port}, state_(std::move(state)),
      generator_(options.faults.seed), faults_(options.faults) {
    state_.record({0, event::ReaderOn, 0});
}

ReaderEmulator::~ReaderEmulator() = default;

std::string ReaderEmulator::open() {
    if (!wakeUp_.ready()) {
        return "cannot create the wake-up";
    }
    const int error = socket_.open(endpoint_);
    if (error != 0) {
        return "cannot bind " + AddressToText(endpoint_.address) + " port " +
               std::to_string(endpoint_.port) + ": " + std::strerror(error);
    }
    // With port 0 the system picks the port, so the real number is known only by asking the bound
    // socket.
    endpoint_ = socket_.localEndpoint();
    return {};
}

// The flag is set before the wake-up; the other way round, the loop could wake, see no flag and go
// back to waiting. No mutex is taken, because a signal handler may interrupt the very thread that
// holds it.
void ReaderEmulator::stop() noexcept {
    stopping_.store(true);
    wake();
}

void ReaderEmulator::requestStateReport() noexcept {
    reportWanted_.store(true);
    wake();
}

void ReaderEmulator::wake() noexcept {
    wakeUp_.wake();
}

void ReaderEmulator::run() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first event is due as the loop starts. Left at its default, the time would lie far
        // back and generateDue() would try to make up for all the periods since.
        nextEvent_ = Clock::now();
    }
    while (!stopping_.load()) {
        Clock::duration wait;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wait = waitLimit(Clock::now());
        }
        // The wait runs without the mutex, so that generate(), snapshot() and state() can get in
        // from other threads meanwhile.
        const WakeUp::Waited waited =
            wakeUp_.wait(socket_, std::chrono::duration_cast<std::chrono::milliseconds>(wait));
        // A failed wait ends the loop just as stop() does, and the state file is still written on
        // the way out.
        if (waited == WakeUp::Waited::Failed) {
            break;
        }
        // Reading and clearing in one step keeps a request that comes in during the writing for
        // the next round. This has to stay outside the lock: writeStateFile() takes the mutex
        // through snapshot(), and the mutex is not recursive.
        if (reportWanted_.exchange(false)) {
            writeStateFile();
        }
        bool served = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // One datagram a wake-up: a second one waiting wakes the next wait at once, and the
            // usual single request costs no receive that finds nothing.
            if (waited == WakeUp::Waited::Datagram && socket_.receiveNow(datagram_)) {
                serve(datagram_);
                served = true;
            }
            // Taken after serving, so that whatever fell due in the meantime is handled in this
            // round too.
            const Clock::time_point now = Clock::now();
            generateDue(now);
            sendDue(now);
        }
        // Without a way to ask for it, the state file follows every datagram served.
        if (served && !kReportOnRequest) {
            writeStateFile();
        }
    }
    writeStateFile();
}

// kMaxWait is the upper bound, and the next event or any pending answer can shorten it. An answer
// due in 30.2 ms gives 31.199 ms, which the cast in run() cuts to 31; something overdue gives
// zero.
ReaderEmulator::Clock::duration ReaderEmulator::waitLimit(Clock::time_point now) const {
    Clock::duration wait = kMaxWait;
    if (trafficGoesOn()) {
        wait = std::min(wait, nextEvent_ - now);
    }
    for (const PendingAnswer& answer : pending_) {
        wait = std::min(wait, answer.due - now);
    }
    // Round up so that the wake-up does not come a little early and spin.
    return std::max(Clock::duration::zero(), wait + std::chrono::microseconds(999));
}

// Only the sender's address is compared, not its port, and the answer goes back to wherever the
// datagram came from. Strangers are turned away before the first random draw, so they do not
// disturb the sequence of faults.
void ReaderEmulator::serve(const Datagram& datagram) {
    if (datagram.from.address != options_.serverAddress) {
        ++counters_.ignored;
        return;
    }
    // A request lost here touches neither the counters nor the cache, so if it was new, its repeat
    // still counts as new.
    if (faults_.dropRequest()) {
        return;
    }
    Frame request;
    switch (DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), request)) {
    case Verdict::Ok:
        break;
    case Verdict::ChecksumFailed:
        ++counters_.damaged;
        return;
    case Verdict::BadFrame:
    case Verdict::NotForUs:
        ++counters_.badFrames;
        return;
    }
    if (request.kind != FrameKind::Request) {
        ++counters_.badFrames;
        return;
    }
    ++counters_.requests;
    // The whole datagram must match, sequence number included. Only the latest request is
    // remembered: after A and then B, another A is carried out again.
    if (cache_.valid && cache_.request == datagram.bytes) {
        // A repeat: the same answer again, without doing the work twice.
        ++counters_.repeats;
        // A request that was met with silence stays unanswered when repeated, though the repeat is
        // counted.
        if (cache_.answered) {
            send(datagram.from, cache_.answer);
        }
        return;
    }
    cache_.valid = true;
    cache_.request = datagram.bytes;
    cache_.answered = answerTo(request, cache_.answer);
    if (cache_.answered) {
        send(datagram.from, cache_.answer);
    }
}

// The forced failures differ in whether the work is done. NoAnswer, RefuseArgument and
// UnknownCommand return before the state is touched, while MisfitPayload and DamagedAnswer spoil
// the answer afterwards. A forced 1 on ClearTransactions leaves the memory as it was; a forced 3
// clears it all the same.
bool ReaderEmulator::answerTo(const Frame& request, std::vector<std::uint8_t>& bytes) {
    Frame answer;
    answer.kind = FrameKind::Answer;
    answer.command = request.command;
    answer.sequence = request.sequence;
    if (!IsKnownCommand(request.command)) {
        answer.status = static_cast<std::uint8_t>(ReaderStatus::UnknownCommand);
        bytes = EncodeFrame(answer);
        return true;
    }
    const auto command = static_cast<Command>(request.command);
    const std::optional<ForcedFailure> forced = faults_.forced(command);
    if (forced == ForcedFailure::NoAnswer) {
        return false;
    }
    if (forced == ForcedFailure::RefuseArgument || forced == ForcedFailure::UnknownCommand) {
        // The enum value goes on the wire as it stands, so 1 and 2 must keep the meaning they have
        // as reader statuses.
        answer.status = static_cast<std::uint8_t>(*forced);
        bytes = EncodeFrame(answer);
        return true;
    }
    const ReaderAnswer result = state_.handle(command, request.payload);
    answer.status = static_cast<std::uint8_t>(result.status);
    answer.payload = result.payload;
    // The status becomes Done even if the state refused the request, which leaves the size as the
    // thing that is wrong.
    if (forced == ForcedFailure::MisfitPayload) {
        // One byte too many fits no answer of any command.
        answer.status = static_cast<std::uint8_t>(ReaderStatus::Done);
        answer.payload.push_back(0);
    }
    bytes = EncodeFrame(answer);
    // Done before the answer is cached, so repeats get the same broken checksum, whereas the
    // random damage in send() is drawn anew for each sending.
    if (forced == ForcedFailure::DamagedAnswer) {
        DamageChecksum(bytes);
    }
    return true;
}

// The answer is taken by value because a bit of it may be flipped, and the cached bytes must not
// change with it. The draws run in a fixed order of drop, corrupt, duplicate and delay; another
// order would give other faults for the same seed.
void ReaderEmulator::send(const Endpoint& to, std::vector<std::uint8_t> answer) {
    if (faults_.dropAnswer()) {
        return;
    }
    faults_.maybeCorrupt(answer);
    const bool twice = faults_.duplicateAnswer();
    const std::chrono::microseconds delay = faults_.answerDelay();
    // Without a delay the answer goes out at once, ahead of any that are still queued.
    if (delay.count() > 0) {
        // Kept in the order of their due times: a late answer lets later ones overtake it.
        const Clock::time_point due = Clock::now() + delay;
        // upper_bound places an answer behind those with the same due time, so equal delays keep
        // the order of sending.
        const auto place =
            std::upper_bound(pending_.begin(), pending_.end(), due,
                             [](Clock::time_point t, const PendingAnswer& p) { return t < p.due; });
        pending_.insert(place, {due, to, std::move(answer), twice});
        return;
    }
    transmit(to, answer, twice);
}

// Both copies carry the same bytes, damage included, and only a send that succeeds is counted.
void ReaderEmulator::transmit(const Endpoint& to, const std::vector<std::uint8_t>& answer,
                              bool twice) {
    for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
        if (socket_.sendTo(to, answer)) {
            ++counters_.answers;
        }
    }
}

// The answers sent are erased together after the loop, as erasing within it would invalidate the
// iterator. One whose send fails is not tried again.
void ReaderEmulator::sendDue(Clock::time_point now) {
    // In the order of their due times, which is the order they are kept in.
    auto due = pending_.begin();
    while (due != pending_.end() && due->due <= now) {
        transmit(due->to, due->bytes, due->twice);
        ++due;
    }
    pending_.erase(pending_.begin(), due);
}

// The test of the rate also protects the division in generateDue().
bool ReaderEmulator::trafficGoesOn() const {
    return options_.rate > 0 && (options_.events == 0 || generated_ < options_.events);
}

// Catches up on missed periods. At a rate of 4 the period is 250 ms, so a round 600 ms after the
// due time records the events for 0, 250 and 500 ms. Stepping from the due time and not from now
// keeps the average rate from drifting.
void ReaderEmulator::generateDue(Clock::time_point now) {
    if (!trafficGoesOn()) {
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / options_.rate));
    while (nextEvent_ <= now && trafficGoesOn()) {
        // With both channels off and no passage under way, the period passes without counting
        // towards the limit, and no backlog builds up for when a channel comes on.
        if (generateOne()) {
            ++generated_;
        }
        nextEvent_ += period;
    }
}

// The caller must hold the mutex, as both callers do.
bool ReaderEmulator::generateOne() {
    const auto& channels = state_.channels();
    const auto event = generator_.next(channels[0].active != 0, channels[1].active != 0);
    if (event) {
        state_.record(*event);
    }
    return event.has_value();
}

// Draws on the same passages as the timed traffic but leaves generated_ alone, so these events do
// not use up the limit set in the options.
void ReaderEmulator::generate(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
        generateOne();
    }
}

// counters_ holds just what the socket loop counts; the clock, channels and memory figures are
// filled in from the state. One lock spans it all, so the figures belong to the same moment.
EmulatorSnapshot ReaderEmulator::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    EmulatorSnapshot snapshot = counters_;
    snapshot.clock = state_.clockNow();
    snapshot.channels = state_.channels();
    snapshot.held = state_.memory().held();
    snapshot.recorded = state_.memory().recorded();
    snapshot.handedOver = state_.memory().handedOver();
    snapshot.lost = state_.memory().lost();
    snapshot.forgotten = state_.memory().forgotten();
    snapshot.clears = state_.clears();
    return snapshot;
}

ReaderState ReaderEmulator::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

// Must be called without the mutex held, since snapshot() locks it. Returns false when no state
// file is configured, as well as when writing fails.
bool ReaderEmulator::writeStateFile() const {
    if (options_.stateFile.empty()) {
        return false;
    }
    // Written aside and renamed, so a reader of the file never sees half of it.
    const std::string partial = options_.stateFile + ".partial";
    {
        // The same bytes on every system: lines end in a line feed alone.
        std::ofstream out(partial, std::ios::trunc | std::ios::binary);
        out << FormatStateReport(snapshot());
        if (!out) {
            return false;
        }
    }
    // The block above has closed the stream, so its last buffered bytes are in the file before it
    // takes its final name.
    return PutFileInPlace(partial, options_.stateFile);
}

} // namespace zelkor
