/*
 * Runs a program with fork and execv, collects its output through a pipe and waits for it under a
 * deadline. readLine and readRest both draw on fill, which appends chunks to buffer_, so bytes
 * read past one line stay there for the next call. When time runs out, fill and wait end in
 * giveUp, which kills the child and throws with what buffer_ still holds. A pid_ above 0 means a
 * child not yet reaped; the destructor, signal and wait depend on that.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zelkor::test {
namespace {

using Clock = std::chrono::steady_clock;

// An exit code counts only after a normal end: exit(3) gives 3, a death by SIGKILL gives -1.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The pointers lead into the caller's strings, so `program` and `arguments` must outlive the
// vector unchanged.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

int WaitForExit(pid_t pid) {
    // waitpid of 0 or less would reap any child of ours, one that another object holds.
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    // A signal handler may interrupt the wait while the child still runs, so EINTR tries again.
    // Other errors, such as ECHILD for a pid already reaped, give -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return ExitStatus(status);
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds patience) {
    if (pid <= 0) {
        return -1;
    }
    const auto deadline = Clock::now() + patience;
    // Naps between looks that grow from 0.1 to 5 ms: a quick child is seen at once, a slow one
    // costs few wake-ups.
    constexpr std::chrono::microseconds kLongestNap{5000};
    for (std::chrono::microseconds nap{100};; nap = std::min(2 * nap, kLongestNap)) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            return ExitStatus(status);
        }
        if (reaped < 0 && errno != EINTR) {
            return -1;
        }
        // Checked after waitpid, so even a patience of 0 looks at the child once. The naps run
        // 100, 200, 400, 800, 1600, 3200, then 5000 microseconds.
        if (Clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(nap);
    }
}

void KillAndReap(pid_t pid) {
    // kill(0) is our own group, kill(-1) every process we may signal: as root, the machine.
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGKILL);
    WaitForExit(pid);
}

// A program path without a slash is its own name_: npos + 1 wraps to 0. A failed execv is not
// thrown here; it shows as exit status 127 from wait.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           std::chrono::milliseconds patience, Errors errors)
    : name_(program.substr(program.find_last_of('/') + 1)), patience_(patience) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        if (errors == Errors::WithOutput) {
            ::dup2(out[1], STDERR_FILENO);
        }
        ::close(out[0]);
        ::close(out[1]);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Our copy of the write end is closed by now; while we held it, read would not report the end
    // of the output.
    output_ = out[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        KillAndReap(pid_);
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

bool ChildProcess::fill(Clock::time_point deadline, const char* awaited) {
    for (;;) {
        // Rounded up: with 0.4 ms left, poll gets 1 rather than 0 and does not give up early. Past
        // the deadline it gets 0, as a negative time-out would wait without end; output already in
        // the pipe is still taken.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{output_, POLLIN, 0};
        const int events = ::poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (events < 0 && errno == EINTR) {
            continue;
        }
        if (events == 0) {
            giveUp(awaited);
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

void ChildProcess::giveUp(const char* awaited) {
    if (pid_ > 0) {
        KillAndReap(pid_);
        // Forgotten before the throw, so that the destructor does not signal a number the system
        // may have given to another process.
        pid_ = -1;
    }
    throw std::runtime_error(name_ + ": " + awaited + " within " +
                             std::to_string(patience_.count()) +
                             " ms, so it was killed; its output so far: \"" + buffer_ + "\"");
}

std::string ChildProcess::readLine() {
    const auto deadline = Clock::now() + patience_;
    std::size_t end = buffer_.find('\n');
    while (end == std::string::npos && fill(deadline, "no line")) {
        end = buffer_.find('\n');
    }
    // At the end of output the unfinished rest counts as a line: "ab\ncd" gives "ab\n", then "cd",
    // then "".
    const std::size_t length = end == std::string::npos ? buffer_.size() : end + 1;
    std::string line = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return line;
}

std::string ChildProcess::readRest() {
    // One deadline for the whole rest; a chunk that arrives does not renew it.
    const auto deadline = Clock::now() + patience_;
    while (fill(deadline, "no end of output")) {
    }
    return std::exchange(buffer_, std::string());
}

bool ChildProcess::signal(int number) {
    // Only the child we started and have not reaped: never 0 or less (see KillAndReap).
    return pid_ > 0 && ::kill(pid_, number) == 0;
}

// Does not empty the pipe: a child with more output than the pipe holds blocks in its write and
// cannot exit, so read such output first. The status is not kept, and a second call gives -1.
int ChildProcess::wait() {
    if (pid_ <= 0) {
        return -1;
    }
    const std::optional<int> status = WaitForExit(pid_, patience_);
    if (!status) {
        giveUp("no exit");
    }
    pid_ = -1;
    return *status;
}

} // namespace zelkor::test
