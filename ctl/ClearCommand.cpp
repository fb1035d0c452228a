/*
 * Registers the clear subcommand, which reports the erase only after the library call succeeded.
 */
#include "ctl/Subcommands.h"

#include <zelkor/ZelkorDll.h>

void AddClearCommand(CLI::App& program, Session& session) {
    CLI::App* command = NewCommand(
        program, "clear", "clear the reader's transaction memory",
        "\nErases every transaction the reader holds; it then holds one, \"Stack cleared\".");
    // The session is held by reference, so it must outlive the parse that runs this callback.
    command->callback([&session] {
        session.run([](ReaderConnection& reader, Output& output) {
            if (!CHECKED(reader, ClearTransactions, 1)) {
                return false;
            }
            output.cleared();
            return true;
        });
    });
}
