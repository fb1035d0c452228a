# Cross-compiles the 64-bit Windows kit, for 64-bit callers; its programs run under wine64.
set(ZELKOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
if(NOT ZELKOR_WINE_LOADER)
    set(ZELKOR_WINE_LOADER /usr/lib/wine/wine64)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
