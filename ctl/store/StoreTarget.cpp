#include "ctl/store/StoreTarget.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::optional<StoreTarget> ParseStoreTarget(const std::string& text, std::string& why) {
    if (text.empty()) {
        why = "the store's target is empty";
        return std::nullopt;
    }
    // Read by libpq only when it is opened: parsing loads nothing.
    if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
#if ZELKOR_STORE_POSTGRES
        return StoreTarget{StoreTarget::Kind::Postgres, text};
#else
        why = "this build of zelkor-ctl keeps no PostgreSQL store; give a SQLite file's path";
        return std::nullopt;
#endif
    }
    // Another scheme is a mistake, not a file name: "mysql://host/db" names no SQLite file.
    const std::size_t scheme = text.find("://");
    if (scheme != std::string::npos && scheme > 0 && text.find('/') == scheme + 1) {
        why = "unknown scheme \"" + text.substr(0, scheme) +
              "://\" (a SQLite file's path or a postgresql:// URI)";
        return std::nullopt;
    }
    return StoreTarget{StoreTarget::Kind::SqliteFile, text};
}
