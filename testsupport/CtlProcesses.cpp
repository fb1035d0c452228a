/*
 * Runs zelkor-emu and zelkor-ctl as child processes for tests. EmulatorProcess asks for port 0,
 * learns the real port through a ready pipe, and reads the emulator's state from a file written on
 * a signal or at its end. RunCtl runs zelkor-ctl to its end with its two output streams in files,
 * while CtlProcess leaves it running behind the pipe of ChildProcess. Both take their port and
 * time budget from CtlEnvironment.
 */
#include "CtlProcesses.h"

#include "EmulatorSignals.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zelkor::ctltest {
namespace {

using namespace std::chrono_literals;

// Generous: CI runs this beside a sanitizer build on two cores.
constexpr auto kStateDeadline = 20s;

// A plain int without a lock, so TempPath must not be called from two threads at once.
int g_files = 0;

// With TMPDIR unset, the first call in process 812 for "state" gives
// /tmp/zelkor-ctl-test-812-1-state. The pid keeps test processes side by side apart, the counter
// the files of one process.
std::string TempPath(const std::string& what) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/zelkor-ctl-test-" +
           std::to_string(::getpid()) + "-" + std::to_string(++g_files) + "-" + what;
}

// The library's port and a quick time budget, so a failure shows at once; the PC's clock in a
// zone of its own, so that a test can tell the time it sets from the one the reader kept.
std::map<std::string, std::string> CtlEnvironment(int port) {
    return {{"ZELKOR_READER_PORT", std::to_string(port)},
            {"ZELKOR_TRY_MS", "150"},
            {"ZELKOR_TRIES", "3"},
            {"TZ", kCtlZone}};
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// 0 stands for a file that is not there, which state() relies on before the first report.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

EmulatorProcess::EmulatorProcess(const std::string& address, const std::vector<std::string>& flags,
                                 const std::map<std::string, std::string>& environment)
    : address_(address), stateFile_(TempPath("state")) {
    // Made before the child, which inherits its write end across the fork.
    test::ReadyPipe ready;
    std::vector<std::string> arguments{"--ip", address, "--port", "0", "--state-file", stateFile_};
    const std::vector<std::string> readyFlags = ready.readyFlags();
    arguments.insert(arguments.end(), readyFlags.begin(), readyFlags.end());
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    process_ = std::make_unique<test::ChildProcess>(ZELKOR_EMU_PATH, arguments, environment);
    // Must follow the start of the child: port() closes our write end, so an emulator that ends
    // before it is ready is seen by the end of file.
    port_ = ready.port(test::ChildProcess::kPatience);
}

EmulatorProcess::~EmulatorProcess() {
    // The emulator goes first; still running, it could write its state file anew after the
    // removal.
    process_.reset();
    std::remove(stateFile_.c_str());
}

std::map<std::string, std::string> EmulatorProcess::state() {
    // Taken before the signal: a quick report would otherwise be mistaken for the old file, and
    // the loop would wait until it throws.
    const ino_t before = Inode(stateFile_);
    process_->signal(SIGUSR1);
    // The report is written aside and renamed into place: a new file means a whole new report.
    const auto deadline = std::chrono::steady_clock::now() + kStateDeadline;
    // For a first report `before` is 0 and any file ends the wait; for a later one, say from inode
    // 51, it takes another number that is not 0.
    while (Inode(stateFile_) == before || Inode(stateFile_) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("zelkor-emu wrote no state report");
        }
        std::this_thread::sleep_for(5ms);
    }
    return readState();
}

std::map<std::string, std::string> EmulatorProcess::stop() {
    process_->signal(SIGTERM);
    // The state written at exit is complete only once the process has ended, so the wait comes
    // before the read. The exit status is dropped.
    process_->wait();
    return readState();
}

std::map<std::string, std::string> EmulatorProcess::readState() const {
    return test::ReadStateFile(stateFile_);
}

CtlResult RunCtl(const std::vector<std::string>& arguments, int port,
                 const std::map<std::string, std::string>& environment) {
    // Files rather than pipes: the child can write any amount without blocking while we only wait
    // for its end.
    const std::string outPath = TempPath("out");
    const std::string errPath = TempPath("err");
    const std::string program = ZELKOR_CTL_PATH;
    std::vector<char*> argv = test::ArgumentVector(program, arguments);
    const std::string portText = std::to_string(port);
    const pid_t pid = ::fork();
    if (pid < 0) {
        // No child to wait for: waiting on or killing -1 would reach processes not ours.
        throw std::runtime_error("zelkor-ctl: cannot fork");
    }
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        for (const auto& [name, value] : CtlEnvironment(port)) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        // Set after the defaults, so the caller's values win: a ZELKOR_TRIES of "5" replaces the
        // "3" from CtlEnvironment.
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const std::optional<int> status = test::WaitForExit(pid, test::ChildProcess::kPatience);
    if (!status) {
        test::KillAndReap(pid);
    }
    // By now the child is reaped on either path and writes no more. The files are read and removed
    // before the throw below, so a run that was killed leaves none behind.
    CtlResult result;
    result.status = status.value_or(-1);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    if (!status) {
        std::string command = "zelkor-ctl";
        for (const std::string& argument : arguments) {
            command += " " + argument;
        }
        throw std::runtime_error(
            command + ": no exit within " + std::to_string(test::ChildProcess::kPatience.count()) +
            " ms, so it was killed; its output so far: \"" + result.out + "\"");
    }
    return result;
}

// Keeps ChildProcess's defaults: kPatience for each wait, and standard error going where the
// test's goes.
CtlProcess::CtlProcess(const std::vector<std::string>& arguments, int port)
    : ChildProcess(ZELKOR_CTL_PATH, arguments, CtlEnvironment(port)) {}

// "a\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final line end adds none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The port is not among them; zelkor-ctl gets it through ZELKOR_READER_PORT.
std::vector<std::string> Addresses(const EmulatorProcess& emulator) {
    return {"--reader", emulator.address(), "--host", "127.0.0.72"};
}

} // namespace zelkor::ctltest
