/*
 * Turns a seeded random stream into car passages, each queued whole as seven events and handed out
 * one a call. A new passage starts only once the queue is empty, so a channel switched off midway
 * still plays its passage to the end.
 */
#include "EventGenerator.h"

#include "convert/EventCodes.h"

namespace zelkor {

std::optional<ReaderEvent> EventGenerator::next(bool channel1Active, bool channel2Active) {
    if (passage_.empty()) {
        if (!channel1Active && !channel2Active) {
            return std::nullopt;
        }
        std::uint8_t channel = channel1Active ? 1 : 2;
        if (channel1Active && channel2Active) {
            channel = static_cast<std::uint8_t>(1 + random_() % 2);
        }
        startPassage(channel);
    }
    const ReaderEvent event = passage_.front();
    passage_.pop_front();
    return event;
}

void EventGenerator::startPassage(std::uint8_t channel) {
    // 1 plus 0 to 0xFFFFFFFD gives 1 to 0xFFFFFFFE: never 0, which the events without a tag carry.
    const std::uint32_t tag = 1 + static_cast<std::uint32_t>(random_() % 0xFFFFFFFEu);
    const bool entry = random_() % 2 == 0;
    passage_ = {
        {channel, event::CarSensorOn, 0},
        {channel, event::NewTagFound, tag},
        {channel, entry ? event::TagSendForEntry : event::TagSendForExit, tag},
        {channel, event::GateIsOn, 0},
        {channel, event::GateIsOff, 0},
        {channel, event::CarSensorOff, 0},
        {channel, event::TagLoss, tag},
    };
}

} // namespace zelkor
