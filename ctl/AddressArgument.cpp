#include "ctl/AddressArgument.h"

#include "convert/Address.h"
#include "convert/TextHelpers.h"

bool AddressFromArgument(const std::string& option, const std::string& text, std::uint32_t& address,
                         std::string& error) {
    try {
        address = IpArgumentToInt(option, text);
    } catch (const ConvertError& failure) {
        error = failure.text();
        return false;
    }
    return true;
}
