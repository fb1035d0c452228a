#pragma once

#include <chrono>

// The pause after every poll of the reader's transactions, the wizard's and zelkor-ctl's alike:
// at most about five polls a second.
constexpr std::chrono::milliseconds kAuditPollPause{200};
