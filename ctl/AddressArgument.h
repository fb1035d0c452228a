#pragma once

#include <cstdint>
#include <string>

// Reads the address given to `option` the way the wizard reads its address fields (the same
// conversion and the same refusal of a group above 255), and also refuses a text that is not
// four groups, which the conversion would fill with zeros: a script's typo must not send to an
// address nobody typed. On failure `error` says why, naming the option.
bool AddressFromArgument(const std::string& option, const std::string& text, std::uint32_t& address,
                         std::string& error);
