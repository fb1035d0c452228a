#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkor {

// Every datagram: a fixed header, the payload, and a CRC-32 over both, all little-endian.
//   0  magic    u16  0x4C5A
//   2  version  u8   1
//   3  kind     u8   0 request, 1 answer
//   4  command  u8
//   5  status   u8   0 in a request; the reader's verdict in an answer
//   6  sequence u16
//   8  length   u16  payload bytes
//  10  payload
//  10+length  crc u32
constexpr std::uint16_t kFrameMagic = 0x4C5A;
constexpr std::uint8_t kProtocolVersion = 1;
constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kCrcSize = 4;
constexpr std::size_t kMaxPayload = 512;
constexpr std::size_t kMaxFrameSize = kHeaderSize + kMaxPayload + kCrcSize;

enum class FrameKind : std::uint8_t { Request = 0, Answer = 1 };

struct Frame {
    FrameKind kind = FrameKind::Request;
    std::uint8_t command = 0;
    std::uint8_t status = 0;
    std::uint16_t sequence = 0;
    std::vector<std::uint8_t> payload;
};

// What the receiver may do with a datagram.
enum class Verdict {
    Ok,             // use it
    BadFrame,       // not one of our frames, or not whole: drop
    ChecksumFailed, // our frame, but damaged on the way: drop, remember the damage
    NotForUs,       // a sound frame that does not answer the request waited for: skip
};

// Bytes of a frame ready to send; the payload is cut at kMaxPayload.
std::vector<std::uint8_t> EncodeFrame(const Frame& frame);

// Checks magic, version, kind and that the length field matches the datagram's size exactly,
// then the checksum. Fills `frame` only when the verdict is Ok.
Verdict DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& frame);

// Whether a decoded frame is the answer to the request with this command and sequence number.
Verdict MatchAnswer(const Frame& frame, std::uint8_t command, std::uint16_t sequence);

} // namespace zelkor
