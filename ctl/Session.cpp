/*
 * Declares the options shared by every command and carries out one command's work between the
 * library's start and stop. The parser fills the members first; run() then uses them and leaves
 * the exit status behind.
 */
#include "ctl/Session.h"

#include "ctl/AddressArgument.h"

#include <cstdio>

// The options write into this object's members during parsing, so it must outlive that.
Session::Session(CLI::App& program) {
    // Each address is read by its option's check, before any command's action.
    program.add_option("--reader", readerText_, "the reader's IPv4 address (required)")
        ->option_text("ADDRESS")
        ->required()
        ->check(AddressValidator("--reader", readerAddress_));
    program
        .add_option("--host", hostText_,
                    "this computer's IPv4 address, which the reader is set up to answer (required)")
        ->option_text("ADDRESS")
        ->required()
        ->check(AddressValidator("--host", hostAddress_));
    program.add_flag("--json", json_, "print JSON objects, one a line, instead of text");
}

void Session::run(const Work& work) {
    Output output(json_ ? Output::Format::Json : Output::Format::Text);
    ReaderConnection reader;
    if (reader.open(readerAddress_, hostAddress_)) {
        // The returned bool is not looked at: a failure counts only if check() or
        // setCommandStatus() recorded it.
        work(reader, output);
    }
    reader.close();
    if (reader.failed()) {
        std::fprintf(stderr, "zelkor-ctl: %s\n", reader.failureText().c_str());
    }
    exitStatus_ = reader.exitStatus();
}
