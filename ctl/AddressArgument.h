#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

// The check of an address option (`option`, such as "--reader"): reads its text as
// IpArgumentToInt does (convert/Address.h), the wizard's reading of its address fields with four
// groups required, and keeps the address in `address`. A refusal is CLI11's ValidationError,
// which names the option: "--reader: group 4 is 300, ...".
CLI::Validator AddressValidator(const std::string& option, std::uint32_t& address);
