#pragma once

#include <cstdint>
#include <string>

// Reads the address given to `option` as IpArgumentToInt does (convert/Address.h): the wizard's
// reading of its address fields, and four groups required. On failure `error` says why, naming
// the option.
bool AddressFromArgument(const std::string& option, const std::string& text, std::uint32_t& address,
                         std::string& error);
