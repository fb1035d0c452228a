// libFuzzer entry: any datagram as a request that the emulated reader might receive.
#include "FrameMutator.h"
#include "WireChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = zelkor::fuzz::CheckRequestDatagram(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "request decoding: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

// Mostly whole frames, so that the checksum stops few inputs.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return zelkor::fuzz::MutateFrame(data, size, maxSize, seed, zelkor::FrameKind::Request);
}
