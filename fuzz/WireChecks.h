#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What each end of the wire does with one datagram of any content, checked against what the
// codec promises. The fuzz harnesses and the regression tests share these functions; each
// returns an empty text when every promise held, else the first one that broke.
namespace zelkor::fuzz {

// The library's side: the datagram as an answer to each command it might have asked.
std::string CheckAnswerDatagram(const std::uint8_t* data, std::size_t size);

// The reader's side: the datagram as a request to an emulated reader that holds transactions.
std::string CheckRequestDatagram(const std::uint8_t* data, std::size_t size);

// A copy of the datagram with its length field and checksum made to hold, so that random
// bytes reach the payload decoders instead of stopping at the checksum. Shorter than a frame:
// returned unchanged.
std::vector<std::uint8_t> Sealed(const std::uint8_t* data, std::size_t size);

} // namespace zelkor::fuzz
