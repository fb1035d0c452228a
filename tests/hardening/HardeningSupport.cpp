#include "HardeningSupport.h"

#include "protocol/Payloads.h"

#include <stdexcept>
#include <thread>

namespace zelkor::hardening {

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
