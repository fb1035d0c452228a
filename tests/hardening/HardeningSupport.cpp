#include "HardeningSupport.h"

#include "protocol/Payloads.h"

#include <stdexcept>
#include <string>

namespace zelkor::hardening {

EmulatorOptions QuietReaderOptions() {
    EmulatorOptions options;
    options.readerAddress = kReaderAddress;
    options.serverAddress = kServerAddress;
    options.port = 0;
    options.rate = 0;
    return options;
}

RunningEmulator::RunningEmulator(const EmulatorOptions& options) : options_(options) {
    emulator_ = std::make_unique<ReaderEmulator>(options_);
    startThread();
}

RunningEmulator::~RunningEmulator() {
    if (emulator_) {
        emulator_->stop();
        thread_.join();
    }
}

void RunningEmulator::startThread() {
    const std::string error = emulator_->open();
    if (!error.empty()) {
        throw std::runtime_error("the emulator did not start: " + error);
    }
    endpoint_ = emulator_->endpoint();
    thread_ = std::thread([emulator = emulator_.get()] { emulator->run(); });
}

void RunningEmulator::switchOff() {
    emulator_->stop();
    thread_.join();
    kept_ = emulator_->state();
    emulator_.reset();
}

void RunningEmulator::switchOn(const FaultSettings& faults) {
    options_.port = endpoint_.port;
    options_.faults = faults;
    emulator_ = std::make_unique<ReaderEmulator>(options_, *kept_);
    startThread();
}

StartedSession StartSession(const Endpoint& reader, std::uint32_t server,
                            const CallBudget& budget) {
    StartedSession started;
    started.session->setReaderAddress(reader.address);
    started.session->setServerAddress(server);
    LinkSettings settings;
    settings.readerPort = reader.port;
    settings.budget = budget;
    started.startCode = started.session->start(1, settings);
    return started;
}

StartedSession StartAgainst(ScriptedPeer& reader, const CallBudget& budget) {
    std::thread greeter([&reader] {
        Endpoint from;
        if (const std::optional<Frame> hello = reader.awaitRequest(std::chrono::seconds(5), from)) {
            reader.send(from, AnswerBytes(*hello, EncodeHelloAnswer(0x5EED)));
        }
    });
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    greeter.join();
    return started;
}

ScriptedPeer::ScriptedPeer(std::uint32_t address, std::uint16_t port) {
    if (socket_.open({address, port}) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
}

std::optional<Frame> ScriptedPeer::awaitRequest(std::chrono::milliseconds timeout, Endpoint& from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Datagram datagram;
    while (socket_.receive(deadline - std::chrono::steady_clock::now(), datagram)) {
        Frame frame;
        if (DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), frame) == Verdict::Ok &&
            frame.kind == FrameKind::Request) {
            from = datagram.from;
            return frame;
        }
    }
    return std::nullopt;
}

void ScriptedPeer::send(const Endpoint& to, const std::vector<std::uint8_t>& bytes) {
    if (!socket_.sendTo(to, bytes)) {
        throw std::runtime_error("a loopback send failed");
    }
}

std::vector<std::uint8_t>
AnswerBytes(const Frame& request, const std::vector<std::uint8_t>& payload, ReaderStatus status) {
    Frame answer;
    answer.kind = FrameKind::Answer;
    answer.command = request.command;
    answer.status = static_cast<std::uint8_t>(status);
    answer.sequence = request.sequence;
    answer.payload = payload;
    return EncodeFrame(answer);
}

} // namespace zelkor::hardening
