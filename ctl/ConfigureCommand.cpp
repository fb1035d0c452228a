/*
 * Changes one channel's activity, tag memory time or dumping and prints the outcome. The option
 * checks and the callback refuse bad input before the session runs anything. Configure then reads
 * all three values, writes those that were given, and prints the set. Reading first means that the
 * values left alone can be printed too, and that a failed read ends the command before any write.
 */
#include "ctl/Subcommands.h"

#include <zelkor/ZelkorDll.h>

#include <memory>
#include <optional>

namespace {

const char* const kDetails = R"(
Reads the channel's values, changes those given and writes them, then prints the channel's
values as 'settings' does. Values are in the reader's own units: --memtime 50 is what the
wizard shows as 5. Values out of range are refused before anything is sent.)";

struct ConfigureOptions {
    int channel = 0;
    // Optional, so that a 0 that was given differs from nothing given: --active 0 has to be
    // written.
    std::optional<int> active;
    std::optional<int> memTime;
    std::optional<int> dumping;
};

bool Configure(const ConfigureOptions& options, ReaderConnection& reader, Output& output) {
    ChannelValues values;
    values.channel = options.channel;
    const std::uint32_t channel = static_cast<std::uint32_t>(options.channel);
    // One call reports the activity of both channels, so there is a place for each; the other two
    // values are read for the chosen channel alone.
    std::uint16_t activity[2] = {0, 0};
    std::uint16_t held = 0;
    std::uint16_t places = 0;
    if (!CHECKED(reader, GetRfChannelsStat, 1, &activity[0], &activity[1], &held, &places) ||
        !CHECKED(reader, GetTagMemTime, 1, channel, &values.memTime) ||
        !CHECKED(reader, GetDumping, 1, channel, &values.dumping)) {
        return false;
    }
    // Channels count from 1 and the array from 0: channel 2 is activity[1]. The range check on
    // --channel keeps the index inside.
    values.active = activity[channel - 1];

    // Only what was given is written: a value the reader holds but would not take back (set
    // there by other means) stays as it is.
    if (options.active) {
        values.active = static_cast<std::uint16_t>(*options.active);
        if (!CHECKED(reader, SetChannelActivity, 1, channel, values.active)) {
            return false;
        }
    }
    if (options.memTime) {
        // The option's range check has already bounded the number that is narrowed here.
        values.memTime = static_cast<std::uint16_t>(*options.memTime);
        if (!CHECKED(reader, SetTagMemTime, 1, channel, values.memTime)) {
            return false;
        }
    }
    if (options.dumping) {
        values.dumping = static_cast<std::uint16_t>(*options.dumping);
        if (!CHECKED(reader, SetDumping, 1, channel, values.dumping)) {
            return false;
        }
    }
    // Shows the values read, with those written put over them; the reader is not asked again.
    output.channels(&values, 1);
    return true;
}

} // namespace

void AddConfigureCommand(CLI::App& program, Session& session) {
    // Shared, because the options write into it and the callback reads it during the parse, after
    // this function has returned. The copy held by the callback keeps it alive.
    auto options = std::make_shared<ConfigureOptions>();
    CLI::App* command =
        NewCommand(program, "configure",
                   "change one channel's activity, tag memory time or dumping", kDetails);
    command->add_option("--channel", options->channel, "the channel to change")
        ->option_text("1|2")
        ->required()
        ->check(CLI::Range(ZELKOR_FIRST_CHANNEL, ZELKOR_FIRST_CHANNEL + ZELKOR_CHANNEL_COUNT - 1));
    command->add_option("--active", options->active, "1 active, 0 inactive")
        ->option_text("0|1")
        ->check(CLI::Range(0, ZELKOR_MAX_ACTIVITY));
    command
        ->add_option("--memtime", options->memTime,
                     "tag memory time in the reader's units, 0 to " +
                         std::to_string(ZELKOR_MAX_MEM_TIME) + " (the wizard shows a tenth)")
        ->option_text("N")
        ->check(CLI::Range(0, ZELKOR_MAX_MEM_TIME));
    command
        ->add_option("--dumping", options->dumping,
                     "dumping value, 0 to " + std::to_string(ZELKOR_MAX_DUMPING))
        ->option_text("N")
        ->check(CLI::Range(0, ZELKOR_MAX_DUMPING));
    command->callback([&session, options] {
        // No single option is required, so CLI11 cannot catch this: "configure --channel 2" alone
        // passes its checks and is refused here, before the session runs.
        if (!options->active && !options->memTime && !options->dumping) {
            throw CLI::ValidationError(
                "configure: nothing to change; give --active, --memtime or --dumping");
        }
        session.run([options](ReaderConnection& reader, Output& output) {
            return Configure(*options, reader, output);
        });
    });
}
