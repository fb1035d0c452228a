#pragma once

#include "CtlRequest.h"

#include <string>
#include <vector>

enum class ParseOutcome { Run, Help, UsageError };

// Reads the command line (without the program name) into `request`. On Help, `message` is the
// help text of the program or of the command asked about; on UsageError, a one-line reason.
ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments, CtlRequest& request,
                              std::string& message);

// Exit status of a usage error, as the BSD convention numbers it.
constexpr int kUsageExitStatus = 64;
