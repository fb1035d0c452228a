/*
 * Builds a private PostgreSQL cluster by running initdb and pg_ctl as child processes. The
 * constructor makes the folder, fills it with initdb and calls start(); after that stop() or
 * crash() may alternate with start(), each going through pgCtl(). Data, logs and socket all sit in
 * `folder_`, so the URIs need only that path, and `running_` tells the destructor whether a server
 * must be stopped before the folder is deleted.
 */
#include "PostgresServer.h"

#include "ChildProcess.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace zelkor::storetest {
namespace {

const char* const kUser = "zelkor";

std::string Program(const char* name) {
    return std::string(ZELKOR_PG_BINDIR) + "/" + name;
}

// Runs a server program and waits for it: as `postgres` when we are root (the server refuses
// to run as root), as ourselves otherwise. Its output goes to `log`.
int RunServerProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& log) {
    // The argument array and the user lookup are finished before the fork, so the child makes only
    // system calls until execv replaces it.
    std::vector<char*> argv = test::ArgumentVector(program, arguments);
    const passwd* postgres = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    if (::geteuid() == 0 && postgres == nullptr) {
        throw std::runtime_error("running as root, but there is no user postgres");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group changes first: once setuid has given up root, setgid would be refused.
        if (postgres != nullptr &&
            (::setgid(postgres->pw_gid) != 0 || ::setuid(postgres->pw_uid) != 0)) {
            ::_exit(126);
        }
        // Opened after the change of user, so that user owns the log; appending keeps the output
        // of earlier pg_ctl runs in the same file.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return test::WaitForExit(pid);
}

} // namespace

PostgresServer::PostgresServer(std::vector<std::string> settings) : settings_(std::move(settings)) {
    if (std::string(ZELKOR_PG_BINDIR).empty()) {
        throw std::runtime_error("PostgreSQL's server programs (initdb, pg_ctl) were not found "
                                 "when the build was configured; scripts/install-deps installs "
                                 "them");
    }
    const char* tmp = std::getenv("TMPDIR");
    // Short: a Unix socket's path has room for about 100 bytes.
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/zpg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for PostgreSQL");
    }
    folder_ = pattern;
    // mkdtemp gives the folder mode 0700 and root as its owner, so the user postgres could not
    // enter it without this.
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (postgres == nullptr || ::chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid)) {
            throw std::runtime_error("cannot hand " + folder_ + " to the user postgres");
        }
    }
    // --no-sync: the cluster is thrown away; the server itself still syncs every commit.
    if (RunServerProgram(Program("initdb"),
                         {"-D", folder_ + "/data", "-U", kUser, "-A", "trust", "-E", "UTF8",
                          "--locale=C", "--no-sync"},
                         folder_ + "/initdb.log") != 0) {
        throw std::runtime_error("initdb failed; see " + folder_ + "/initdb.log");
    }
    start();
}

PostgresServer::~PostgresServer() {
    if (running_) {
        pgCtl({"stop", "-m", "immediate"});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// libpq takes a host that starts with a slash as the folder of a Unix socket.
std::string PostgresServer::uri() const {
    return "postgresql:///postgres?host=" + folder_ + "&user=" + kUser;
}

std::string PostgresServer::missingServerUri() const {
    return "postgresql:///postgres?host=" + folder_ + "/none&user=" + kUser;
}

// With -w pg_ctl returns once the start or stop is complete, or fails after 60 seconds, so callers
// need no waiting of their own.
int PostgresServer::pgCtl(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-D", folder_ + "/data", "-w", "-t", "60"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunServerProgram(Program("pg_ctl"), all, folder_ + "/pg_ctl.log");
}

void PostgresServer::start() {
    // No TCP at all: listen_addresses empty, the socket in our folder.
    std::string options = "-c listen_addresses='' -k " + folder_;
    // Each setting becomes one more server option: "work_mem=1MB" adds " -c work_mem=1MB".
    for (const std::string& setting : settings_) {
        options += " -c " + setting;
    }
    if (pgCtl({"-l", folder_ + "/server.log", "-o", options, "start"}) != 0) {
        throw std::runtime_error("the PostgreSQL server did not start; see " + folder_ +
                                 "/server.log");
    }
    running_ = true;
}

void PostgresServer::crash() {
    if (pgCtl({"stop", "-m", "immediate"}) != 0) {
        throw std::runtime_error("the PostgreSQL server did not quit");
    }
    running_ = false;
}

void PostgresServer::stop() {
    if (pgCtl({"stop", "-m", "fast"}) != 0) {
        throw std::runtime_error("the PostgreSQL server did not stop");
    }
    // Stays true when pg_ctl fails, so the destructor tries once more to stop the server.
    running_ = false;
}

} // namespace zelkor::storetest
