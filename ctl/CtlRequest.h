#pragma once

#include "store/StoreTarget.h"

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

// What one run of zelkor-ctl is asked to do, as read from its command line.
enum class Verb { Info, SetClock, Settings, Configure, Audit, Clear };

struct CtlRequest {
    std::uint32_t readerAddress = 0;
    std::uint32_t hostAddress = 0;
    bool json = false;
    Verb verb = Verb::Info;

    // set-clock: the local time to set; empty for "now".
    std::optional<QDateTime> at;

    // configure: the channel, and the values to change in it.
    int channel = 0;
    std::optional<int> active;
    std::optional<int> memTime;
    std::optional<int> dumping;

    // audit
    bool follow = false;
    std::optional<long long> count;
    bool clearFirst = false;
    // audit --store: where each transaction is committed before the next ask; how long a store
    // that went away is tried again; whether the rows are still printed.
    std::optional<StoreTarget> store;
    int storeRetrySeconds = 0;
    bool quiet = false;
};
