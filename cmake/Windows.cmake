# The Windows build, cross-compiled with mingw-w64: Zelkor.dll, the emulator, the command line with
# its SQLite store, and the wizard where a Qt 6 for Windows is given, with the tests that run them
# under wine. Two kits from the same sources: win32 (cmake/mingw-w64-i686.cmake), in the maker's
# library's place, and win64 (cmake/mingw-w64-x86_64.cmake) for 64-bit callers.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZELKOR_WINDOWS_KIT win64)
else()
    set(ZELKOR_WINDOWS_KIT win32)
endif()

# The programs beside Zelkor.dll, where Windows looks for it first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The compiler's runtime linked into each program and the DLL: they need only Windows' own DLLs.
add_link_options(-static)

# CLI11 is header only; Debian's copy lives among the build machine's headers, which must not
# reach the cross compiler, so only its folder is put in view.
find_path(ZELKOR_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(zelkor_cli11_view ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${zelkor_cli11_view}/include)
file(CREATE_LINK ${ZELKOR_CLI11_INCLUDE}/CLI ${zelkor_cli11_view}/include/CLI SYMBOLIC)
file(WRITE ${zelkor_cli11_view}/CLI11Config.cmake
     "if(NOT TARGET CLI11::CLI11)\n"
     "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
     "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
     "                        ${zelkor_cli11_view}/include)\n"
     "endif()\n")
set(CLI11_DIR ${zelkor_cli11_view} CACHE PATH "CLI11's headers, seen by the cross compiler" FORCE)

# SQLite, for zelkor-ctl's store, compiled in from its amalgamation (scripts/sqlite-amalgamation
# makes it from Debian's own source); without one, an SQLite installed for the cross compiler.
set(ZELKOR_SQLITE_AMALGAMATION "" CACHE PATH "A folder holding SQLite's sqlite3.c and sqlite3.h")
if(ZELKOR_SQLITE_AMALGAMATION)
    add_library(zelkor_sqlite3 STATIC ${ZELKOR_SQLITE_AMALGAMATION}/sqlite3.c)
    target_include_directories(zelkor_sqlite3 SYSTEM PUBLIC ${ZELKOR_SQLITE_AMALGAMATION})
    # The store loads no extensions, and takes no double-quoted text for a string.
    target_compile_definitions(zelkor_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
    add_library(SQLite::SQLite3 ALIAS zelkor_sqlite3)
endif()

# The wizard, on a static Qt 6 for Windows (scripts/qt-windows builds one from Debian's source):
# -DZELKOR_QT_PREFIX=<its folder>. Its code generators are the build machine's own Qt of the same
# version (QT_HOST_PATH).
set(ZELKOR_QT_PREFIX "" CACHE PATH "A Qt 6 for Windows to build the wizard with")
if(ZELKOR_QT_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${ZELKOR_QT_PREFIX})
    set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH
        "The build machine's Qt's CMake packages")
    find_package(Qt6 6.2 REQUIRED COMPONENTS Core Gui Widgets)
    set(ZELKOR_WINDOW ON)
else()
    set(ZELKOR_WINDOW OFF)
endif()

# The kit as an MSI too (cmake/Msi.cmake), with its tests.
option(ZELKOR_MSI "Make an MSI of the kit with cpack (needs msitools' wixl)" ON)
