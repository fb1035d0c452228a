#include "Commands.h"

#include "store/StoreRetry.h"
#include "store/TransactionRow.h"

#include <zelkor/ZelkorDll.h>

#include <chrono>
#include <cstdio>

namespace {
// The pause after an ask that found nothing, as the wizard polls.
constexpr std::chrono::milliseconds kEmptyPause{200};

// The reader's address as the store's rows name it, in its one dotted form.
std::string DottedAddress(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

} // namespace

AuditEnd RunAudit(const CtlRequest& request, ReaderConnection& reader, Output& output,
                  StopSignals& stop, TransactionStore* store) {
    if (request.clearFirst && !reader.check("ClearTransactions", ClearTransactions(1))) {
        return AuditEnd::Done;
    }
    const std::string readerText = DottedAddress(request.readerAddress);
    long long listed = 0;
    while (!stop.stopRequested()) {
        TransactionRecord record{};
        // The ask acknowledges the transaction before: by now it is stored.
        if (!reader.check("AskTransaction", AskTransaction(1, &record))) {
            return AuditEnd::Done;
        }
        if (record.eventCode != 0) {
            if (store != nullptr) {
                const KeepOutcome kept = KeepRow(
                    *store, ToStoredTransaction(readerText, record),
                    RetryBackoff(std::chrono::seconds(request.storeRetrySeconds)),
                    [&stop](std::chrono::milliseconds pause) { return stop.waitForStop(pause); },
                    [](const std::string& line) {
                        std::fprintf(stderr, "zelkor-ctl: %s\n", line.c_str());
                    });
                if (kept == KeepOutcome::Stopped) {
                    return AuditEnd::RowNotStored;
                }
                if (kept == KeepOutcome::GaveUp) {
                    return AuditEnd::StoreGaveUp;
                }
            }
            // Printed at once: a transaction taken is gone from the reader.
            if (!request.quiet) {
                output.transaction(record);
            }
            if (request.count && ++listed >= *request.count) {
                return AuditEnd::Done;
            }
            continue; // a backlog drains without pauses
        }
        if (!request.follow || stop.waitForStop(kEmptyPause)) {
            return AuditEnd::Done;
        }
    }
    return AuditEnd::Done;
}
