#pragma once

#include "convert/RecordTime.h"

#include <cstdint>
#include <optional>
#include <string>

// One transaction as a row of the table `transactions`: the reader it came from, the record's
// fields as the reader sent them, and the texts the audit list shows for them.
struct StoredTransaction {
    std::string reader; // the reader's dotted address
    std::uint16_t number = 0;
    std::uint8_t channel = 0;
    std::uint16_t event = 0;
    std::string text;                 // the event's text; empty for a code without one
    std::optional<std::uint32_t> tag; // none for tag 0
    RecordTime when;                  // as the reader sent it
    std::optional<std::string> time;  // ISO 8601 local time; none when the fields name no time
};
