/*
 * Fills a table of SQLite function pointers from the shared library, once per process. The first
 * LoadLibSqlite call runs Load; later calls get the same table, or null with the same reason,
 * without searching again.
 */
#include "ctl/store/LibSqlite.h"

#include "ctl/store/RunTimeLibrary.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    LibSqlite functions;
    std::string why; // empty when every function was found
};

Loaded Load() {
    Loaded loaded;
    void* handle = OpenRunTimeLibrary(kLibSqliteFile, "SQLite files", loaded.why);
    if (handle == nullptr) {
        return loaded;
    }
    // Only the first absent name is kept, so the reason stays one line; the lookups still run
    // through the rest of the list.
    std::string missing;
#define ZELKOR_SQLITE_FIND(name)                                                                   \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
    if (loaded.functions.name == nullptr && missing.empty()) {                                     \
        missing = #name;                                                                           \
    }
    ZELKOR_SQLITE_FUNCTIONS(ZELKOR_SQLITE_FIND)
#undef ZELKOR_SQLITE_FIND
    if (!missing.empty()) {
        loaded.why = std::string(kLibSqliteFile) + " has no function " + missing;
    }
    return loaded;
}

} // namespace

const LibSqlite* LoadLibSqlite(std::string& why) {
    // Thread-safe and once: the store may be opened from any thread.
    static const Loaded loaded = Load();
    if (!loaded.why.empty()) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}
