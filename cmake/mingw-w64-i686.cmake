# Cross-compiles the 32-bit Windows kit (the maker's Zelkor.dll is 32-bit, stdcall); its programs
# run under wine32.
set(ZELKOR_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
if(NOT ZELKOR_WINE_LOADER)
    set(ZELKOR_WINE_LOADER /usr/lib/wine/wine)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
