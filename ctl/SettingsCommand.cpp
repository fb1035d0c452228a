#include "Commands.h"

#include <zelkor/ZelkorDll.h>

bool RunSettings(ReaderConnection& reader, Output& output) {
    ChannelValues channels[2];
    channels[0].channel = 1;
    channels[1].channel = 2;
    std::uint16_t held = 0;
    std::uint16_t places = 0;
    if (!reader.check(
            "GetRfChannelsStat",
            GetRfChannelsStat(1, &channels[0].active, &channels[1].active, &held, &places))) {
        return false;
    }
    for (ChannelValues& channel : channels) {
        if (!reader.check("GetTagMemTime", GetTagMemTime(1, channel.channel, &channel.memTime))) {
            return false;
        }
    }
    for (ChannelValues& channel : channels) {
        if (!reader.check("GetDumping", GetDumping(1, channel.channel, &channel.dumping))) {
            return false;
        }
    }
    output.channels(channels, 2);
    return true;
}
