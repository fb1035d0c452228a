#include "ctl/Session.h"

#include "ctl/AddressArgument.h"

#include <cstdio>

Session::Session(CLI::App& program) {
    program.add_option("--reader", readerText_, "the reader's IPv4 address (required)")
        ->option_text("ADDRESS")
        ->required();
    program
        .add_option("--host", hostText_,
                    "this computer's IPv4 address, which the reader is set up to answer (required)")
        ->option_text("ADDRESS")
        ->required();
    program.add_flag("--json", json_, "print JSON objects, one a line, instead of text");
    // Runs after CLI11's own checks and before the command's callback.
    program.parse_complete_callback([this] { readAddresses(); });
}

void Session::readAddresses() {
    std::string error;
    if (!AddressFromArgument("--reader", readerText_, readerAddress_, error) ||
        !AddressFromArgument("--host", hostText_, hostAddress_, error)) {
        throw CLI::ValidationError(error);
    }
}

void Session::run(const Work& work) {
    Output output(json_ ? Output::Format::Json : Output::Format::Text);
    ReaderConnection reader;
    if (reader.open(readerAddress_, hostAddress_)) {
        work(reader, output);
    }
    reader.close();
    if (reader.failed()) {
        std::fprintf(stderr, "zelkor-ctl: %s\n", reader.failureText().c_str());
    }
    exitStatus_ = reader.exitStatus();
}
