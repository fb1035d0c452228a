#include "ReaderBacklog.h"

#include <stdexcept>
#include <thread>

namespace zelkor::bench {

Args Join(Args first, const Args& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void MustRun(const ctltest::EmulatorProcess& reader, const Args& command) {
    const ctltest::CtlResult result =
        ctltest::RunCtl(Join(ctltest::Addresses(reader), command), reader.port());
    if (result.status != 0) {
        throw std::runtime_error(command.front() + " failed: " + result.err);
    }
}

void SetChannels(const ctltest::EmulatorProcess& reader, const char* active) {
    for (const char* channel : {"1", "2"}) {
        MustRun(reader, {"configure", "--channel", channel, "--active", active});
    }
}

void Fill(ctltest::EmulatorProcess& reader, int held) {
    SetChannels(reader, "1");
    while (reader.state().at("held") != std::to_string(held)) {
    }
    SetChannels(reader, "0");
    // A car at the gate goes on for up to seven events (7 ms at 1000 a second), lost while the
    // memory is full; the emulator makes up every event due before its next report.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reader.state();
    reader.state();
}

double Seconds(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

} // namespace zelkor::bench
