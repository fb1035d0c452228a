#include "Commands.h"

#include <zelkor/ZelkorDll.h>

bool RunConfigure(const CtlRequest& request, ReaderConnection& reader, Output& output) {
    ChannelValues values;
    values.channel = request.channel;
    const std::uint32_t channel = static_cast<std::uint32_t>(request.channel);
    std::uint16_t activity[2] = {0, 0};
    std::uint16_t held = 0;
    std::uint16_t places = 0;
    if (!reader.check("GetRfChannelsStat",
                      GetRfChannelsStat(1, &activity[0], &activity[1], &held, &places)) ||
        !reader.check("GetTagMemTime", GetTagMemTime(1, channel, &values.memTime)) ||
        !reader.check("GetDumping", GetDumping(1, channel, &values.dumping))) {
        return false;
    }
    values.active = activity[channel - 1];

    // Only what was given is written: a value the reader holds but would not take back (set
    // there by other means) stays as it is.
    if (request.active) {
        values.active = static_cast<std::uint16_t>(*request.active);
        if (!reader.check("SetChannelActivity", SetChannelActivity(1, channel, values.active))) {
            return false;
        }
    }
    if (request.memTime) {
        values.memTime = static_cast<std::uint16_t>(*request.memTime);
        if (!reader.check("SetTagMemTime", SetTagMemTime(1, channel, values.memTime))) {
            return false;
        }
    }
    if (request.dumping) {
        values.dumping = static_cast<std::uint16_t>(*request.dumping);
        if (!reader.check("SetDumping", SetDumping(1, channel, values.dumping))) {
            return false;
        }
    }
    output.channels(&values, 1);
    return true;
}
