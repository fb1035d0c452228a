#include "ctl/Commands.h"

#include "convert/AuditPace.h"
#include <zelkor/ZelkorDll.h>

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
        // After an ask that found nothing, the wizard's pause.
        if (!request.follow || stop.waitForStop(kAuditPollPause)) {
            return true;
        }
    }
    return true;
}
