#pragma once

// fopen's mode for a file the program appends to and keeps from the processes it starts:
// glibc's "e" (close on exec) and the Windows C library's "N" (not inherited) say the same.
namespace zelkor::platform {

#ifdef _WIN32
inline constexpr char kAppendNotInherited[] = "aN";
#else
inline constexpr char kAppendNotInherited[] = "ae";
#endif

} // namespace zelkor::platform
