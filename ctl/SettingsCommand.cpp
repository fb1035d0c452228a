/*
 * Registers the settings command, which reads the values of both channels from the reader and
 * prints them together. ReadSettings has the signature Session::run expects and is passed to it
 * directly.
 */
#include "ctl/Subcommands.h"

#include <zelkor/ZelkorDll.h>

namespace {

// Built at run time so that the limits shown in the help come from the library's own constants.
std::string Details() {
    return R"(
Prints, for channels 1 and 2, the values as the reader holds them:
  active   the activity word: 0 inactive, 1 active
  memtime  the tag memory time as the reader counts it, 0 to )" +
           std::to_string(ZELKOR_MAX_MEM_TIME) + R"(; the wizard shows a
           tenth of it (the reader's 30 shows as 3 in the wizard)
  dumping  the dumping value, 0 to )" +
           std::to_string(ZELKOR_MAX_DUMPING);
}

bool ReadSettings(ReaderConnection& reader, Output& output) {
    ChannelValues channels[2];
    channels[0].channel = 1;
    channels[1].channel = 2;
    // The call fills these two as well, but they are not printed.
    std::uint16_t held = 0;
    std::uint16_t places = 0;
    if (!CHECKED(reader, GetRfChannelsStat, 1, &channels[0].active, &channels[1].active, &held,
                 &places)) {
        return false;
    }
    // The channel numbers set above are what each call asks for, so index 0 holds channel 1 and
    // index 1 channel 2.
    for (ChannelValues& channel : channels) {
        if (!CHECKED(reader, GetTagMemTime, 1, channel.channel, &channel.memTime)) {
            return false;
        }
    }
    for (ChannelValues& channel : channels) {
        if (!CHECKED(reader, GetDumping, 1, channel.channel, &channel.dumping)) {
            return false;
        }
    }
    // Reached only when all five calls succeeded, so a partly read table is never printed.
    output.channels(channels, 2);
    return true;
}

} // namespace

void AddSettingsCommand(CLI::App& program, Session& session) {
    CLI::App* command =
        NewCommand(program, "settings",
                   "print both channels' activity, tag memory time and dumping", Details());
    command->callback([&session] { session.run(ReadSettings); });
}
