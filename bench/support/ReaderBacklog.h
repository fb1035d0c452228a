#pragma once

// Emulated readers with a full memory, for the benchmarks that drain one through zelkor-ctl.

#include "testsupport/CtlProcesses.h"

#include <chrono>
#include <string>
#include <vector>

namespace zelkor::bench {

using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

Args Join(Args first, const Args& second);
// Runs zelkor-ctl against `reader`; throws when it does not end with status 0.
void MustRun(const ctltest::EmulatorProcess& reader, const Args& command);
// Switches both channels on ("1") or off ("0"), and with them the reader's traffic.
void SetChannels(const ctltest::EmulatorProcess& reader, const char* active);
// Lets the reader's traffic fill its memory until it holds `held`, then stops the traffic.
void Fill(ctltest::EmulatorProcess& reader, int held);
double Seconds(Clock::time_point begin);

} // namespace zelkor::bench
