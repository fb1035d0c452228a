# The library's contract, header only, without Qt: the library, the emulator and the fakes use it.
# Declared here alone; the whole build and the fuzz build both include this file.
add_library(zelkor_api INTERFACE)
target_include_directories(zelkor_api INTERFACE ${CMAKE_CURRENT_LIST_DIR})
