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
    // Adds --reader, --host and --json to the program. The addresses are read once the whole
    // command line has been parsed, before any command's action: a refused one ends the run as a
    // usage error (CLI::ValidationError), with nothing sent.
    explicit Session(CLI::App& program);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A command's calls over the started library; false once one failed (kept by the reader).
    using Work = std::function<bool(ReaderConnection& reader, Output& output)>;

    // Sets both addresses, starts the library, does the work and stops the library again; the
    // first failed call's text goes to standard error. This sends: a command calls it only once
    // every argument of its own has been checked.
    void run(const Work& work);

    // 0, or the result code of the first call that failed.
    int exitStatus() const { return exitStatus_; }

private:
    void readAddresses();

    std::string readerText_;
    std::string hostText_;
    std::uint32_t readerAddress_ = 0;
    std::uint32_t hostAddress_ = 0;
    bool json_ = false;
    int exitStatus_ = 0;
};
