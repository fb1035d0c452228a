// libFuzzer entry: any datagram as an answer that the library might receive.
#include "WireChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = zelkor::fuzz::CheckAnswerDatagram(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "answer decoding: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
