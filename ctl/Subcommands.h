#pragma once

#include "ctl/Session.h"
#include <zelkor/ZelkorReader.h>

#include <CLI/CLI.hpp>
#include <string>

// zelkor-ctl's commands. Each one's file holds its name, its help, its options and its action,
// and adds them to the program with one call. The action runs as the command's callback, once
// the whole command line has been read: it first checks what CLI11 cannot (throwing
// CLI::ValidationError with the one line to print), and only then sends, through Session::run.
using AddCommand = void (*)(CLI::App& program, Session& session);

void AddInfoCommand(CLI::App& program, Session& session);
void AddSetClockCommand(CLI::App& program, Session& session);
void AddSettingsCommand(CLI::App& program, Session& session);
void AddConfigureCommand(CLI::App& program, Session& session);
void AddAuditCommand(CLI::App& program, Session& session);
void AddClearCommand(CLI::App& program, Session& session);

// The commands, in the order the help lists them: the one list of them.
inline constexpr AddCommand kCommands[] = {AddInfoCommand,     AddSetClockCommand,
                                           AddSettingsCommand, AddConfigureCommand,
                                           AddAuditCommand,    AddClearCommand};

// Adds every command of kCommands to the program.
void AddCommands(CLI::App& program, Session& session);

// A command of the program: its one-line description, the text below its options, and the line
// that shows how it is run (the addresses go before it).
CLI::App* NewCommand(CLI::App& program, const std::string& name, const std::string& description,
                     const std::string& details);
