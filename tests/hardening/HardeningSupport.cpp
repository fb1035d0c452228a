/*
 * Starts the library's sessions for the hardening tests and runs background threads that flood an
 * endpoint. A session's addresses are set before its start, and the start code goes back to the
 * caller unchecked. A flood opens its sockets, starts one thread on each, and returns from
 * construction once each has sent; the threads share only atomic counters and the stop flag, and
 * are joined before the sockets go.
 */
#include "HardeningSupport.h"

#include "zelkor/protocol/Payloads.h"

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
    // The start waits for its greeting to be answered, so the answer has to come from a second
    // thread. It borrows `reader`, hence the join before returning.
    std::thread greeter([&reader] {
        Endpoint from;
        if (const std::optional<Frame> hello =
                reader.awaitNewRequest(Command::Hello, std::chrono::seconds(5), from)) {
            reader.send(from, AnswerBytes(*hello, EncodeHelloAnswer(0x5EED)));
        }
    });
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    greeter.join();
    return started;
}

Flood::Flood(const Endpoint& target, int senders, const Frame& frame, bool spoilt) {
    for (int i = 0; i < senders; ++i) {
        senders_.push_back(
            std::make_unique<ScriptedPeer>(Loopback(static_cast<std::uint8_t>(80 + i))));
    }
    for (int i = 0; i < senders; ++i) {
        Frame own = frame;
        if (spoilt && i % 2 == 1) {
            own.kind = FrameKind::Request;
        }
        threads_.emplace_back([this, target, own, spoilt, peer = senders_[i].get()] {
            flood(*peer, target, own, spoilt);
        });
    }
    if (!test::WaitUntil([&] { return started_.load() == senders; })) {
        // A constructor that throws gets no destructor call, and destroying a joinable thread ends
        // the process, so the threads are joined here first.
        stop();
        throw std::runtime_error("the flood did not start");
    }
}

Flood::~Flood() {
    stop();
}

void Flood::stop() {
    stop_ = true;
    for (std::thread& thread : threads_) {
        // Makes a second call harmless.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void Flood::flood(ScriptedPeer& sender, const Endpoint& target, Frame frame, bool spoilt) {
    std::uint16_t sequence = 0;
    bool counted = false;
    while (!stop_) {
        frame.sequence = sequence++;
        Bytes bytes = EncodeFrame(frame);
        // `sequence` is already one ahead of the frame's: frame 0 gets a flipped last byte, frame
        // 1 is resized to 2 bytes, frame 2 goes out whole. At 1400 the size is 0, and a size above
        // the frame's length pads it with zeros.
        if (spoilt && sequence % 3 == 1) {
            bytes.back() ^= 0xFF;
        } else if (spoilt && sequence % 3 == 2) {
            bytes.resize(sequence % 700);
        }
        ++tried_;
        if (sender.socket().sendTo(target, bytes)) {
            ++sent_;
            // Counts each thread once, so `started_` can reach `senders` only when all have sent.
            if (!counted) {
                counted = true;
                ++started_;
            }
        }
    }
}

} // namespace zelkor::hardening
