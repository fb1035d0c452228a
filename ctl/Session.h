#pragma once

#include "ctl/Output.h"
#include "ctl/ReaderConnection.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>

// One run of zelkor-ctl: the options every command shares (both addresses and --json) and the
// library started for the one command the run carries out.
class Session {
public:
    // Adds --reader, --host and --json to the program. The addresses are read by their options'
    // checks, before any command's action: a refused one ends the run as a usage error
    // (CLI::ValidationError, naming the option), with nothing sent.
    explicit Session(CLI::App& program);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A command's calls over the started library; false once one failed (kept by the reader).
    using Work = std::function<bool(ReaderConnection& reader, Output& output)>;

    // Sets both addresses, starts the library, does the work and stops the library again; the
    // first failed call's text goes to standard error. This sends: a command calls it only once
    // every argument of its own has been checked.
    void run(const Work& work);

    // 0, or the result code of the first call that failed; a command's own status, when it
    // set one, comes first.
    int exitStatus() const { return commandStatus_ != 0 ? commandStatus_ : exitStatus_; }
    // Ends the run with a status of the command's own (a store that failed).
    void setCommandStatus(int status) { commandStatus_ = status; }
    // The reader's address, once the command line has been read.
    std::uint32_t readerAddress() const { return readerAddress_; }

private:
    std::string readerText_;
    std::string hostText_;
    std::uint32_t readerAddress_ = 0;
    std::uint32_t hostAddress_ = 0;
    bool json_ = false;
    int exitStatus_ = 0;
    int commandStatus_ = 0;
};
