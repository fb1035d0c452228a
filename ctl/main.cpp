// zelkor-ctl: the reader from the command line, one command a run, over libZelkor.so.
#include "CommandLine.h"
#include "Commands.h"
#include "store/StoreRetry.h"
#include "store/TransactionStore.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Run(const CtlRequest& request, ReaderConnection& reader, Output& output, StopSignals* stop,
         TransactionStore* store, int& storeStatus) {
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
        switch (RunAudit(request, reader, output, *stop, store)) {
        case AuditEnd::Done:
            return true;
        case AuditEnd::StoreGaveUp:
            storeStatus = kStoreFailedExitStatus;
            reader.abandon();
            return false;
        case AuditEnd::RowNotStored:
            reader.abandon();
            return true;
        }
        return false;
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

    // The store first: one that cannot be opened ends the run before the reader is asked.
    std::unique_ptr<TransactionStore> store;
    if (request.verb == Verb::Audit && request.store) {
        std::string error;
        store = OpenTransactionStore(*request.store, error);
        if (!store) {
            std::fprintf(stderr, "zelkor-ctl: store: %s\n", error.c_str());
            return kStoreFailedExitStatus;
        }
    }

    Output output(request.json ? Output::Format::Json : Output::Format::Text);
    // Only a listing runs long enough to be interrupted; it then ends in order.
    std::unique_ptr<StopSignals> stop;
    if (request.verb == Verb::Audit) {
        stop = std::make_unique<StopSignals>();
    }
    ReaderConnection reader;
    int storeStatus = 0;
    if (reader.open(request.readerAddress, request.hostAddress)) {
        Run(request, reader, output, stop.get(), store.get(), storeStatus);
    }
    reader.close();
    if (reader.failed()) {
        std::fprintf(stderr, "zelkor-ctl: %s\n", reader.failureText().c_str());
    }
    return storeStatus != 0 ? storeStatus : reader.exitStatus();
}
