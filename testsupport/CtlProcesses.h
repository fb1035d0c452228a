#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// zelkor-emu and zelkor-ctl as child processes, as a user's shell runs them. Loopback only.
namespace zelkor::ctltest {

// zelkor-emu on a free port with a state file, from its ready signal until it is stopped.
class EmulatorProcess {
public:
    // `address`: the reader's 127.0.0.x; `flags`: further flags of zelkor-emu; `environment`:
    // set in the emulator's process only.
    EmulatorProcess(const std::string& address, const std::vector<std::string>& flags,
                    const std::map<std::string, std::string>& environment = {});
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    const std::string& address() const { return address_; }
    int port() const { return port_; }

    // The state report written on request (SIGUSR1), once it is on disk.
    std::map<std::string, std::string> state();
    // Ends the emulator (SIGTERM) and returns the state it wrote at exit.
    std::map<std::string, std::string> stop();

private:
    std::map<std::string, std::string> readState() const;

    std::string address_;
    std::string stateFile_;
    std::unique_ptr<test::ChildProcess> process_;
    int port_ = 0;
};

struct CtlResult {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// The time zone zelkor-ctl runs in: the PC's local time is UTC.
constexpr const char* kCtlZone = "UTC0";

// zelkor-ctl with `arguments`, talking to `port`; waits for it to end, for as long as a child
// process is given (ChildProcess::kPatience): a run that does not end by then is killed and
// the wait throws. `environment` is set in it besides the library's port and time budget.
CtlResult RunCtl(const std::vector<std::string>& arguments, int port,
                 const std::map<std::string, std::string>& environment = {});

// zelkor-ctl running in the background with its standard output on a pipe.
class CtlProcess : public test::ChildProcess {
public:
    CtlProcess(const std::vector<std::string>& arguments, int port);
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The arguments that name the emulator's reader and the host it answers.
std::vector<std::string> Addresses(const EmulatorProcess& emulator);

} // namespace zelkor::ctltest
