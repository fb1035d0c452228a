// Makes a number of library calls against a reader, for counting what they cost the kernel:
// DllStart, COUNT calls of GetDumping, DllStop. Ends with 1 as soon as a call fails.
//   bench_call_loop READER-IP SERVER-IP COUNT
// The reader's port comes from ZELKOR_READER_PORT.
#include "testsupport/LibraryProgram.h"
#include <zelkor/ZelkorDll.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_call_loop READER-IP SERVER-IP COUNT\n");
        return 2;
    }
    zelkor::test::SetAddressesOrExit(argv[1], argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    if (const uint32_t code = DllStart(1); code != 0) {
        std::fprintf(stderr, "DllStart: %u\n", code);
        return 1;
    }
    for (long i = 0; i < count; ++i) {
        uint16_t dumping = 0;
        if (const uint32_t code = GetDumping(1, 1, &dumping); code != 0) {
            std::fprintf(stderr, "GetDumping: %u\n", code);
            DllStop();
            return 1;
        }
    }
    DllStop();
    return 0;
}
