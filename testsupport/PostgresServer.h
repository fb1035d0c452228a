#pragma once

#include <string>
#include <vector>

// A throwaway PostgreSQL server for one test: a cluster made by initdb in a temporary folder,
// run by pg_ctl as the `postgres` user when the test runs as root, listening on a Unix socket
// in that folder only (no TCP). Stopped and removed with the object.
namespace zelkor::storetest {

class PostgresServer {
public:
    // `settings`: more of the server's settings, as "name=value", for every start.
    explicit PostgresServer(std::vector<std::string> settings = {});
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The URI of its database `postgres`, for libpq and zelkor-ctl --store.
    std::string uri() const;
    // A URI of the same form whose socket folder holds no server.
    std::string missingServerUri() const;

    // pg_ctl stop (fast: the connections are cut) and start again, as an administrator would.
    void stop();
    void start();
    // pg_ctl stop -m immediate: every server process quits at once, as in a crash, and nothing
    // that was not yet flushed is written; the next start recovers from the log.
    void crash();

private:
    int pgCtl(const std::vector<std::string>& arguments);

    std::vector<std::string> settings_;
    std::string folder_;
    bool running_ = false;
};

} // namespace zelkor::storetest
