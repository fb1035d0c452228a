#pragma once

#include <string>

// A database's client library, loaded when a store of its kind is opened rather than with the
// program: each brings its own dependencies, which every run would otherwise load at start-up,
// also the runs that keep nothing. Only the headers are needed to build.

// Opens `file` as the run-time linker finds it, its symbols kept to itself (they must not stand
// in for another library's of the same name). Null when it cannot, with a one-line reason in
// `why` that names the file and what it is `neededFor`. The library stays loaded.
void* OpenRunTimeLibrary(const char* file, const char* neededFor, std::string& why);
