/*
 * Registers the info command, whose action makes two library calls through Session::run and hands
 * their converted texts to Output::identity.
 */
#include "ctl/Subcommands.h"

#include "convert/ReaderFormats.h"
#include "convert/TextHelpers.h"
#include <zelkor/ZelkorDll.h>

void AddInfoCommand(CLI::App& program, Session& session) {
    CLI::App* command =
        NewCommand(program, "info", "print the reader's version text and serial number",
                   "\nPrints the version text and the serial number in the wizard's form, "
                   "e.g. 108-17-00012A.");
    command->callback([&session] {
        session.run([](ReaderConnection& reader, Output& output) {
            VersionBuffer version{};
            SerialRecord serial{};
            // The || stops at the first failed call, and nothing is printed unless both succeed,
            // so a version never appears without its serial number.
            if (!CHECKED(reader, GetVersionStr, 1, &version) ||
                !CHECKED(reader, ReadSerial, 1, &serial)) {
                return false;
            }
            output.identity(Utf16ToUtf8(VersionToWindowText(&version)), SerialToStr(&serial));
            return true;
        });
    });
}
