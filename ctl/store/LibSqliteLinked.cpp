// SQLite compiled into the program (the Windows kits): its functions are there from the start,
// so the table is filled from them and nothing can be missing.
#include "ctl/store/LibSqlite.h"

namespace {

LibSqlite Linked() {
    LibSqlite functions;
#define ZELKOR_SQLITE_TAKE(name) functions.name = &::name;
    ZELKOR_SQLITE_FUNCTIONS(ZELKOR_SQLITE_TAKE)
#undef ZELKOR_SQLITE_TAKE
    return functions;
}

} // namespace

const LibSqlite* LoadLibSqlite(std::string&) {
    static const LibSqlite linked = Linked();
    return &linked;
}
