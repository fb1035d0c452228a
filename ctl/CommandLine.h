#pragma once

#include "ctl/ExitStatus.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// Runs zelkor-ctl on its arguments (without the program name): prints the help asked for, or
// refuses the command line with one line on standard error and status 64 before anything is
// sent, or carries out the one command. Returns the exit status.
int RunCtl(const std::vector<std::string>& arguments);

// The program's own texts and settings, to be given before any option or command.
void SetUpProgram(CLI::App& program);

// The line that explains why the command line was refused, for a parse that threw `error`:
// judged by the error's type and by what the parse found, never by CLI11's wording.
std::string UsageErrorText(const CLI::App& program, const CLI::ParseError& error);
