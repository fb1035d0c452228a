/*
 * Reads the reader's port, the number of tries and the wait per try from texts or from the
 * environment, each falling back to its default on its own.
 */
#include "LinkSettings.h"

#include "zelkor/protocol/Commands.h"

#include <cerrno>
#include <cstdlib>

namespace zelkor {
namespace {

// A whole decimal number within [low, high], or `fallback`.
long NumberOr(const char* text, long low, long high, long fallback) {
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would make a good
    // number look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // With a range of 1 to 10, "4x" stops at the x and "11" is too high; both give the fallback.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return fallback;
    }
    return value;
}

} // namespace

LinkSettings LinkSettingsFromTexts(const char* readerPort, const char* tries, const char* tryMs) {
    LinkSettings settings;
    settings.readerPort = static_cast<std::uint16_t>(NumberOr(readerPort, 1, 65535, kReaderPort));
    settings.budget.tries = static_cast<int>(NumberOr(tries, 1, 10, settings.budget.tries));
    settings.budget.tryTimeout = std::chrono::milliseconds(
        NumberOr(tryMs, 1, 5000, static_cast<long>(settings.budget.tryTimeout.count())));
    return settings;
}

LinkSettings LinkSettingsFromEnvironment() {
    return LinkSettingsFromTexts(std::getenv("ZELKOR_READER_PORT"), std::getenv("ZELKOR_TRIES"),
                                 std::getenv("ZELKOR_TRY_MS"));
}

} // namespace zelkor
