#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zelkor::test {

// A program of ours run as a child process, its standard output on a pipe to the test. A child
// still running when the object goes is killed and reaped, so a failed test leaves none behind.
//
// Every wait for the child (a line, the rest of its output, its end) has a deadline of its own,
// `patience` from the wait's start: a child that neither writes nor ends by then is killed and
// the wait throws, naming the program and what it did not do, so a hung program fails its test
// at once with a message instead of at the test's time-out with none.
class ChildProcess {
public:
    // Far beyond what any of our programs takes, even under sanitizers on a loaded machine.
    static constexpr std::chrono::milliseconds kPatience{30000};

    // Where the child's standard error goes: where the test's goes, or into the same pipe as
    // its output, so that a test can wait for a line the child writes there.
    enum class Errors { Inherited, WithOutput };

    // `environment` is set in the child only, before the program starts.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {},
                 std::chrono::milliseconds patience = kPatience, Errors errors = Errors::Inherited);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output with its line end, or what is left at its end ("" then).
    std::string readLine();
    std::string readRest();
    // Signals the child while it is ours (started, not yet reaped); false, sending nothing,
    // once it has been reaped.
    bool signal(int number);
    pid_t pid() const { return pid_; }
    // The exit status, or -1 when the child did not exit normally.
    int wait();

private:
    // Reads what the pipe holds into buffer_, waiting until the deadline; false at its end.
    bool fill(std::chrono::steady_clock::time_point deadline, const char* awaited);
    [[noreturn]] void giveUp(const char* awaited);

    std::string name_;
    std::chrono::milliseconds patience_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

// The argument vector of execv: the program, its arguments, a null pointer.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments);

// Reaps `pid`: its exit status, or -1 when it did not exit normally. A pid of 0 or less is
// refused (-1): it would reap any child.
int WaitForExit(pid_t pid);

// Reaps `pid` if it ends within `patience`: its exit status as WaitForExit gives it, or nothing
// when it is still running (and not reaped).
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds patience);

// Kills `pid` and reaps it; a pid of 0 or less is refused, nothing is signalled.
void KillAndReap(pid_t pid);

} // namespace zelkor::test
