/*
 * Runs the emulator and zelkor-ctl as real child processes and hands their output, exit status and
 * state to the tests. An emulator comes first: its constructor returns once the port is known, and
 * that port is passed to each zelkor-ctl run through the environment. A run is either collected
 * whole after it ends, or held open with its output on a pipe so a test can read and signal it
 * midway. Both process classes keep the child's pid until it is reaped, then set it to -1 so their
 * destructors leave it alone.
 */
#include "CtlProcesses.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zelkor::ctltest {
namespace {

using namespace std::chrono_literals;

// Generous: CI runs this beside a sanitizer build on two cores.
constexpr auto kStateDeadline = 20s;

int g_files = 0;

// The pid keeps test programs running side by side apart, the counter keeps one program's files
// apart: with TMPDIR unset, pid 4711 and a first call for "state", the path is
// /tmp/zelkor-ctl-test-4711-1-state.
std::string TempPath(const std::string& what) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/zelkor-ctl-test-" +
           std::to_string(::getpid()) + "-" + std::to_string(++g_files) + "-" + what;
}

// The result only borrows the characters of its parameters, so both must outlive the exec call;
// execv does not write through the pointers, which makes the casts acceptable.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    return argv;
}

// The child's side: the library's port and a quick time budget, so a failure shows at once.
void ExecCtl(const std::vector<std::string>& arguments, int port) {
    ::setenv("ZELKOR_READER_PORT", std::to_string(port).c_str(), 1);
    ::setenv("ZELKOR_TRY_MS", "150", 1);
    ::setenv("ZELKOR_TRIES", "3", 1);
    const std::string program = ZELKOR_CTL_PATH;
    std::vector<char*> argv = Argv(program, arguments);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Gives the exit code, or -1 when the child was ended by a signal or could not be waited for. A
// wait interrupted by a signal is begun again.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// 0 stands for a file that does not exist yet.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

EmulatorProcess::EmulatorProcess(const std::string& address, const std::vector<std::string>& flags)
    : address_(address), stateFile_(TempPath("state")) {
    // Port 0 lets the system choose a free port; the ready line below tells which.
    std::vector<std::string> arguments{"--ip", address, "--port", "0", "--state-file", stateFile_};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string program = ZELKOR_EMU_PATH;
        std::vector<char*> argv = Argv(program, arguments);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::FILE* output = ::fdopen(out[0], "r");
    char line[512] = {};
    // Blocks until the child prints a line or ends. End of file can arrive only because the parent
    // has closed its own copy of the write end.
    const bool ready = std::fgets(line, sizeof line, output) != nullptr;
    std::fclose(output);
    std::smatch match;
    const std::string text = line;
    if (!ready || !std::regex_search(text, match, std::regex("ready: reader \\S+ port (\\d+)"))) {
        throw std::runtime_error("zelkor-emu did not get ready: " + text);
    }
    // A line ending in "port 40123" gives 40123.
    port_ = std::stoi(match[1]);
}

EmulatorProcess::~EmulatorProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        WaitFor(pid_);
    }
    std::remove(stateFile_.c_str());
}

// Asks the running emulator for a fresh report and waits for it, so it must be called before
// stop().
std::map<std::string, std::string> EmulatorProcess::state() {
    // Taken before the signal, or a quick report could pass for the old one. Without an earlier
    // report this is 0, and the loop waits for the file to appear.
    const ino_t before = Inode(stateFile_);
    ::kill(pid_, SIGUSR1);
    // The report is written aside and renamed into place: a new file means a whole new report.
    const auto deadline = std::chrono::steady_clock::now() + kStateDeadline;
    while (Inode(stateFile_) == before || Inode(stateFile_) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("zelkor-emu wrote no state report");
        }
        std::this_thread::sleep_for(5ms);
    }
    return readState();
}

std::map<std::string, std::string> EmulatorProcess::stop() {
    ::kill(pid_, SIGTERM);
    // Reading only after the child has ended means the report can no longer change.
    WaitFor(pid_);
    pid_ = -1;
    return readState();
}

std::map<std::string, std::string> EmulatorProcess::readState() const {
    std::map<std::string, std::string> state;
    std::istringstream lines(ReadFile(stateFile_));
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first equals sign, so a value may contain more of them; lines without one
        // are skipped.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            state[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return state;
}

// Files, unlike pipes, let the child write any amount while the parent just waits for its end.
CtlResult RunCtl(const std::vector<std::string>& arguments, int port) {
    const std::string outPath = TempPath("out");
    const std::string errPath = TempPath("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // Does not return, so the child never reaches the parent's code below.
        ExecCtl(arguments, port);
    }
    CtlResult result;
    result.status = WaitFor(pid);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

// Only standard output is piped; standard error stays that of the test program.
CtlProcess::CtlProcess(const std::vector<std::string>& arguments, int port) {
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ExecCtl(arguments, port);
    }
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
}

CtlProcess::~CtlProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        WaitFor(pid_);
    }
    std::fclose(out_);
}

// Keeps the newline, so a last line cut short can be told from a whole one; empty at end of
// output.
std::string CtlProcess::readLine() {
    std::string line;
    for (int ch = std::fgetc(out_); ch != EOF; ch = std::fgetc(out_)) {
        line += static_cast<char>(ch);
        if (ch == '\n') {
            break;
        }
    }
    return line;
}

// Blocks until the output is closed, so a run that goes on by itself must be signalled first.
std::string CtlProcess::readRest() {
    std::string text;
    for (int ch = std::fgetc(out_); ch != EOF; ch = std::fgetc(out_)) {
        text += static_cast<char>(ch);
    }
    return text;
}

void CtlProcess::signal(int number) {
    ::kill(pid_, number);
}

int CtlProcess::wait() {
    const int status = WaitFor(pid_);
    pid_ = -1;
    return status;
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, empty text none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Addresses(const EmulatorProcess& emulator) {
    return {"--reader", emulator.address(), "--host", "127.0.0.72"};
}

} // namespace zelkor::ctltest
