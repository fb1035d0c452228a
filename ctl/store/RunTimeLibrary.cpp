/*
 * Loads a shared library by name and words the reason when that fails.
 */
#include "ctl/store/RunTimeLibrary.h"

#include <dlfcn.h>

void* OpenRunTimeLibrary(const char* file, const char* neededFor, std::string& why) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept: dlerror clears its message when it returns it.
        const char* error = dlerror();
        why = std::string("cannot load ") + file + " (needed for " + neededFor + ")";
        if (error != nullptr) {
            why += ": ";
            why += error;
        }
    }
    return handle;
}
