#include "store/StoreTarget.h"

#include "store/LibPq.h"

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
    if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
        std::string unloaded;
        const LibPq* pq = LoadLibPq(unloaded);
        if (pq == nullptr) {
            // Without libpq the URI cannot be read here; opening it then says why, as a target
            // that cannot be opened, before anything is asked of the reader.
            return StoreTarget{StoreTarget::Kind::Postgres, text};
        }
        char* error = nullptr;
        PQconninfoOption* options = pq->PQconninfoParse(text.c_str(), &error);
        if (options == nullptr) {
            why = "not a PostgreSQL URI: " +
                  (error != nullptr ? std::string(error) : std::string("out of memory"));
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
                why.pop_back();
            }
            pq->PQfreemem(error);
            return std::nullopt;
        }
        pq->PQconninfoFree(options);
        return StoreTarget{StoreTarget::Kind::Postgres, text};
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
