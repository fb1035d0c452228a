/*
 * Turns the two address texts into numbers for the library's setters, ending the program at the
 * first one that cannot be read.
 */
#include "LibraryProgram.h"

#include "convert/Address.h"
#include "convert/TextHelpers.h"
#include <zelkor/ZelkorDll.h>

#include <cstdio>
#include <cstdlib>

namespace zelkor::test {
namespace {

uint32_t AddressOrExit(const char* text) {
    try {
        return IpArgumentToInt("address", text);
    } catch (const ConvertError& error) {
        // Only a ConvertError ends the program here; other exceptions pass on to the caller.
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(2);
    }
}

} // namespace

void SetAddressesOrExit(const char* reader, const char* server) {
    SetReaderIp(AddressOrExit(reader));
    SetServerIp(AddressOrExit(server));
}

} // namespace zelkor::test
