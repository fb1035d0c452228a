#pragma once

#include "CtlRequest.h"
#include "Output.h"
#include "ReaderConnection.h"
#include "StopSignals.h"

// The commands, each over a started library. Each stops at its first failed call (kept by the
// connection) and returns false then.
bool RunInfo(ReaderConnection& reader, Output& output);
bool RunSetClock(const CtlRequest& request, ReaderConnection& reader, Output& output);
bool RunSettings(ReaderConnection& reader, Output& output);
bool RunConfigure(const CtlRequest& request, ReaderConnection& reader, Output& output);
bool RunAudit(const CtlRequest& request, ReaderConnection& reader, Output& output,
              StopSignals& stop);
bool RunClear(ReaderConnection& reader, Output& output);
