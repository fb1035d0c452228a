#pragma once

#include "CtlRequest.h"
#include "Output.h"
#include "ReaderConnection.h"
#include "StopSignals.h"

class TransactionStore;

// The commands, each over a started library. Each stops at its first failed call (kept by the
// connection) and returns false then.
bool RunInfo(ReaderConnection& reader, Output& output);
bool RunSetClock(const CtlRequest& request, ReaderConnection& reader, Output& output);
bool RunSettings(ReaderConnection& reader, Output& output);
bool RunConfigure(const CtlRequest& request, ReaderConnection& reader, Output& output);
// How a listing ended. A row that could not be stored must not be acknowledged: the run then
// leaves the library without its stop, whose ask would acknowledge it.
enum class AuditEnd { Done, RowNotStored, StoreGaveUp };
// With `store`, each transaction is committed before the next ask acknowledges it.
AuditEnd RunAudit(const CtlRequest& request, ReaderConnection& reader, Output& output,
                  StopSignals& stop, TransactionStore* store);
bool RunClear(ReaderConnection& reader, Output& output);
