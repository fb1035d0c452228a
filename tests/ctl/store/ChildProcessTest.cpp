// The tests' child processes are never signalled nor waited for by a pid of 0 or less: kill and
// waitpid take those for the caller's group, every process it may signal (as root, the
// machine) or any child at all. Tried in a PID namespace of its own, in a process group of its
// own, where a kill that went wrong reaches nothing outside.
#include "testsupport/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How the namespace's first process ends.
constexpr int kKept = 0; // its two children as they were
constexpr int kLost = 1; // one of them signalled or reaped
constexpr int kNoGroup = 2;
constexpr int kNoNamespace = 3;
constexpr int kNoFork = 4;

// Pid 1 of the namespace: a child that runs and one that has ended, both its own; every call
// with a pid of 0 or less; then whether the one still ran and the other was still to be reaped.
int TryInTheNamespace() {
    if (::setsid() < 0) {
        return kNoGroup;
    }
    const pid_t running = ::fork();
    if (running == 0) {
        for (;;) {
            ::pause();
        }
    }
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    if (running < 0 || ended < 0) {
        return kNoFork;
    }
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT); // ended, not reaped
    for (const pid_t pid : {0, -1}) {
        zelkor::test::KillAndReap(pid);
        zelkor::test::WaitForExit(pid, 10ms);
        zelkor::test::WaitForExit(pid);
    }
    // Ended by this SIGTERM, not by a SIGKILL that may still be on its way: it was running.
    ::kill(running, SIGTERM);
    int status = 0;
    const bool kept = ::waitpid(running, &status, 0) == running && WIFSIGNALED(status) &&
                      WTERMSIG(status) == SIGTERM && ::waitpid(ended, nullptr, WNOHANG) == ended;
    return kept ? kKept : kLost;
}

TEST(ChildProcessTest, APidOfZeroOrLessIsNeitherSignalledNorReaped) {
    const pid_t outer = ::fork();
    ASSERT_GE(outer, 0) << "fork";
    if (outer == 0) {
        // Root makes one directly; anyone else in a user namespace of their own.
        if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) {
            ::_exit(kNoNamespace);
        }
        const pid_t first = ::fork(); // pid 1 of the new namespace
        if (first < 0) {
            ::_exit(kNoFork);
        }
        if (first == 0) {
            ::_exit(TryInTheNamespace());
        }
        ::_exit(zelkor::test::WaitForExit(first));
    }
    const int status = zelkor::test::WaitForExit(outer);
    if (status == kNoNamespace) {
        GTEST_SKIP() << "no PID namespace may be made here (unshare(CLONE_NEWPID), also in a "
                        "user namespace), and outside one the calls are not tried";
    }
    EXPECT_EQ(status, kKept) << "1: a child was signalled or reaped by a pid of 0 or less; "
                                "2: no process group of its own; 4: fork failed";
}

} // namespace
