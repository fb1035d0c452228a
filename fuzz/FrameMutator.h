#pragma once

#include "zelkor/protocol/Frame.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's custom mutator for both harnesses: most inputs it makes are whole frames of one
// kind (magic, version, length and checksum right) for a known command, with a payload of a
// size that command takes, so that the decoders' inner paths are reached; one in eight is
// mutated as raw bytes, so that the frame checks themselves stay under test.
namespace zelkor::fuzz {

std::size_t MutateFrame(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                        FrameKind kind);

} // namespace zelkor::fuzz
