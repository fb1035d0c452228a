/*
 * Looks for a password in a connection URI by plain text search, first in the user part before the
 * host, then in the query's parameters. Parameter keys are percent-decoded before they are
 * compared, values are never looked at.
 */
#include "ctl/store/UriPassword.h"

#include <algorithm>
#include <cctype>

namespace {

int HexValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// libpq decodes %XX in parameter keys too, so "pass%77ord" names the password.
std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%77" both digits are 7, so 7 * 16 + 7 = 119, the letter 'w'. A '%' without
                // two hex digits after it is kept as it stands.
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

} // namespace

bool UriCarriesPassword(const std::string& uri) {
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) {
        return false;
    }
    const std::size_t start = scheme + 3;
    const std::size_t query = uri.find('?', start);
    // The authority ends at the path or the query; a user part ends at its '@'.
    const std::size_t authorityEnd = std::min(uri.find('/', start), query);
    const std::string authority = uri.substr(start, authorityEnd - start);
    const std::size_t at = authority.find('@');
    // The colon must come before the '@': in "host:5432" it only sets off a port.
    if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) {
        return true;
    }
    if (query == std::string::npos) {
        return false;
    }
    std::size_t from = query + 1;
    while (from <= uri.size()) {
        // Without a further '&' the parameter runs to the end, and from then passes uri.size(),
        // which ends the loop.
        const std::size_t end = std::min(uri.find('&', from), uri.size());
        const std::string parameter = uri.substr(from, end - from);
        if (PercentDecoded(parameter.substr(0, parameter.find('='))) == "password") {
            return true;
        }
        from = end + 1;
    }
    return false;
}
