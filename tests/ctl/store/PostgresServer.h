#pragma once

#include <string>
#include <vector>

// A throwaway PostgreSQL server for one test: a cluster made by initdb in a temporary folder,
// run by pg_ctl as the `postgres` user when the test runs as root, listening on a Unix socket
// in that folder only (no TCP). Stopped and removed with the object.
namespace zelkor::storetest {

class PostgresServer {
public:
    PostgresServer();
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

private:
    int pgCtl(const std::vector<std::string>& arguments);

    std::string folder_;
    bool running_ = false;
};

} // namespace zelkor::storetest
