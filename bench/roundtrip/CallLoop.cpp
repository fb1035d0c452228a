// Makes a number of library calls against a reader, for counting what they cost the kernel:
// DllStart, COUNT calls of GetDumping, DllStop. Ends with 1 as soon as a call fails.
//   bench_call_loop READER-IP SERVER-IP COUNT
// The reader's port comes from ZELKOR_READER_PORT.
#include <zelkor/ZelkorDll.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>

namespace {

uint32_t AddressFromText(const char* text) {
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1) {
        std::fprintf(stderr, "not an address: %s\n", text);
        std::exit(2);
    }
    return ntohl(address.s_addr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_call_loop READER-IP SERVER-IP COUNT\n");
        return 2;
    }
    SetReaderIp(AddressFromText(argv[1]));
    SetServerIp(AddressFromText(argv[2]));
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
