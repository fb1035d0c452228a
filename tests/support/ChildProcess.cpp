/*
 * Runs a program as a child with its standard output on a pipe, for a test to read, signal and
 * wait for. The constructor forks, and the parent keeps pid_ and the stream output_. The reads
 * block until the child writes or its output ends, so a child with much to print must be read
 * before wait(), or it stalls on a full pipe.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zelkor::test {

// The pointers lead into the caller's strings, which must stay alive and unchanged while the
// vector is in use.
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
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handled by the test interrupts waitpid without the child having ended, so the
        // wait starts again.
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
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
    // A program that cannot be executed does not throw here: the child ends with 127, which wait()
    // returns.
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    output_ = ::fdopen(out[0], "r");
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        WaitForExit(pid_);
    }
    if (output_ != nullptr) {
        std::fclose(output_);
    }
}

std::string ChildProcess::readLine() {
    std::string line;
    for (int ch = std::fgetc(output_); ch != EOF; ch = std::fgetc(output_)) {
        line += static_cast<char>(ch);
        if (ch == '\n') {
            break;
        }
    }
    return line;
}

std::string ChildProcess::readRest() {
    std::string text;
    for (int ch = std::fgetc(output_); ch != EOF; ch = std::fgetc(output_)) {
        text += static_cast<char>(ch);
    }
    return text;
}

bool ChildProcess::signal(int number) {
    // The check matters because kill with -1 would signal every process the test may signal.
    return pid_ > 0 && ::kill(pid_, number) == 0;
}

int ChildProcess::wait() {
    const int status = WaitForExit(pid_);
    // Once reaped, the number may go to another process; -1 keeps signal() and the destructor off
    // it.
    pid_ = -1;
    return status;
}

} // namespace zelkor::test
