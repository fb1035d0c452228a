#include "ctl/store/LibPq.h"

#include "ctl/store/RunTimeLibrary.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    LibPq functions;
    std::string why; // empty when every function was found
};

Loaded Load() {
    Loaded loaded;
    void* handle = OpenRunTimeLibrary(kLibPqFile, "postgresql:// targets", loaded.why);
    if (handle == nullptr) {
        return loaded;
    }
    std::string missing;
#define ZELKOR_LIBPQ_FIND(name)                                                                    \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
    if (loaded.functions.name == nullptr && missing.empty()) {                                     \
        missing = #name;                                                                           \
    }
    ZELKOR_LIBPQ_FUNCTIONS(ZELKOR_LIBPQ_FIND)
#undef ZELKOR_LIBPQ_FIND
    if (!missing.empty()) {
        // Left loaded: other functions may already point into it, and it is never used.
        loaded.why = std::string(kLibPqFile) + " has no function " + missing;
    }
    return loaded;
}

} // namespace

const LibPq* LoadLibPq(std::string& why) {
    // Thread-safe and once: the store may be opened from any thread.
    static const Loaded loaded = Load();
    if (!loaded.why.empty()) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}
