#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zelkor::test {

// A program of ours run as a child process, its standard output on a pipe to the test. A child
// still running when the object goes is killed and reaped, so a failed test leaves none behind.
class ChildProcess {
public:
    // `environment` is set in the child only, before the program starts.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output with its line end, or what is left at its end ("" then).
    std::string readLine();
    std::string readRest();
    bool signal(int number);
    // The exit status, or -1 when the child did not exit normally.
    int wait();

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

// The argument vector of execv: the program, its arguments, a null pointer.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments);

// Reaps `pid`: its exit status, or -1 when it did not exit normally.
int WaitForExit(pid_t pid);

} // namespace zelkor::test
