#pragma once

#include "CallBudget.h"

#include <cstdint>

namespace zelkor {

// What DllStart takes from the environment; unset or unreadable values keep the defaults.
//   ZELKOR_READER_PORT  the reader's UDP port (the protocol's fixed port by default)
//   ZELKOR_TRIES        sends of one request, 1 to 10 (default 3)
//   ZELKOR_TRY_MS       wait for an answer to each send, 1 to 5000 ms (default 300)
struct LinkSettings {
    std::uint16_t readerPort = 0;
    CallBudget budget;
};

LinkSettings LinkSettingsFromEnvironment();

// The same rules over given texts (null: unset), so they can be checked without the environment.
LinkSettings LinkSettingsFromTexts(const char* readerPort, const char* tries, const char* tryMs);

} // namespace zelkor
