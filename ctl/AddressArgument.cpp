/*
 * Builds an option check that stores the address as a side effect: an empty string accepts the
 * text, any other is the reason for refusing it.
 */
#include "ctl/AddressArgument.h"

#include "convert/Address.h"
#include "convert/TextHelpers.h"

CLI::Validator AddressValidator(const std::string& option, std::uint32_t& address) {
    const std::string prefix = option + ": ";
    // The address is captured by reference and must outlive every parse that uses the validator.
    return CLI::Validator(
        [option, prefix, &address](std::string& text) -> std::string {
            try {
                address = IpArgumentToInt(option, text);
                return std::string();
            } catch (const ConvertError& failure) {
                // CLI11 puts the option's name in front of the reason itself.
                const std::string reason = failure.text();
                return reason.compare(0, prefix.size(), prefix) == 0 ? reason.substr(prefix.size())
                                                                     : reason;
            }
        },
        "");
}
