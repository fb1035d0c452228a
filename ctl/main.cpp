// zelkor-ctl: the reader from the command line, one command a run, over libZelkor.so.
#include "CommandLine.h"
#include "Commands.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Run(const CtlRequest& request, ReaderConnection& reader, Output& output, StopSignals* stop) {
    switch (request.verb) {
    case Verb::Info:
        return RunInfo(reader, output);
    case Verb::SetClock:
        return RunSetClock(request, reader, output);
    case Verb::Settings:
        return RunSettings(reader, output);
    case Verb::Configure:
        return RunConfigure(request, reader, output);
    case Verb::Audit:
        return RunAudit(request, reader, output, *stop);
    case Verb::Clear:
        return RunClear(reader, output);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    CtlRequest request;
    std::string message;
    switch (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), request, message)) {
    case ParseOutcome::Help:
        std::fputs(message.c_str(), stdout);
        return 0;
    case ParseOutcome::UsageError:
        std::fprintf(stderr, "zelkor-ctl: %s (see zelkor-ctl --help)\n", message.c_str());
        return kUsageExitStatus;
    case ParseOutcome::Run:
        break;
    }

    Output output(request.json ? Output::Format::Json : Output::Format::Text);
    // Only a listing runs long enough to be interrupted; it then ends in order.
    std::unique_ptr<StopSignals> stop;
    if (request.verb == Verb::Audit) {
        stop = std::make_unique<StopSignals>();
    }
    ReaderConnection reader;
    if (reader.open(request.readerAddress, request.hostAddress)) {
        Run(request, reader, output, stop.get());
    }
    reader.close();
    if (reader.failed()) {
        std::fprintf(stderr, "zelkor-ctl: %s\n", reader.failureText().c_str());
    }
    return reader.exitStatus();
}
