#include "Commands.h"

#include <zelkor/ZelkorDll.h>

#include <chrono>

namespace {
// The pause after an ask that found nothing, as the wizard polls.
constexpr std::chrono::milliseconds kEmptyPause{200};
} // namespace

bool RunAudit(const CtlRequest& request, ReaderConnection& reader, Output& output,
              StopSignals& stop) {
    if (request.clearFirst && !reader.check("ClearTransactions", ClearTransactions(1))) {
        return false;
    }
    long long listed = 0;
    while (!stop.stopRequested()) {
        TransactionRecord record{};
        if (!reader.check("AskTransaction", AskTransaction(1, &record))) {
            return false;
        }
        if (record.eventCode != 0) {
            // Printed at once: a transaction taken is gone from the reader.
            output.transaction(record);
            if (request.count && ++listed >= *request.count) {
                return true;
            }
            continue; // a backlog drains without pauses
        }
        if (!request.follow || stop.waitForStop(kEmptyPause)) {
            return true;
        }
    }
    return true;
}
