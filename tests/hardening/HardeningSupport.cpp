#include "HardeningSupport.h"

#include "protocol/Payloads.h"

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
        if (const std::optional<Frame> hello =
                reader.awaitNewRequest(Command::Hello, std::chrono::seconds(5), from)) {
            reader.send(from, AnswerBytes(*hello, EncodeHelloAnswer(0x5EED)));
        }
    });
    StartedSession started = StartSession(reader.endpoint(), kServerAddress, budget);
    greeter.join();
    return started;
}

} // namespace zelkor::hardening
