#pragma once

#include <ctime>

// The local clock's broken-down time, the one place that asks the system for it: each
// platform's thread-safe call, since the library, the emulator and the command line may read
// it from several threads.
namespace zelkor::platform {

// Fills `local` with `time` as the local clock shows it; false when the system cannot.
inline bool LocalTime(std::time_t time, std::tm& local) {
#ifdef _WIN32
    return localtime_s(&local, &time) == 0;
#else
    return localtime_r(&time, &local) != nullptr;
#endif
}

} // namespace zelkor::platform
