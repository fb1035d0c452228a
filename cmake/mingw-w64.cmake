# What both Windows toolchains share: Debian's mingw-w64 with the posix thread model (which
# std::mutex needs), the tools of the same prefix, and wine as CTest's emulator. The toolchain
# file of each kit sets ZELKOR_MINGW_PREFIX, CMAKE_SYSTEM_PROCESSOR and ZELKOR_WINE_LOADER (the
# kit's wine loader, unless -DZELKOR_WINE_LOADER names another) first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZELKOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELKOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELKOR_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${ZELKOR_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${ZELKOR_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELKOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine's loader itself, never Debian's /usr/bin/wine, which picks wine32 whenever it is installed,
# even on a host that cannot run it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELKOR_WINE_LOADER})
