/*
 * Turns a Frame into the bytes of one datagram and back, and tells whether a decoded frame answers
 * a given request. MatchAnswer looks only at fields, so the bytes must have passed DecodeFrame
 * first. No state is kept between calls.
 */
#include "Frame.h"

#include "ByteOrder.h"
#include "Crc32.h"

#include <algorithm>

namespace zelkor {

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
    const std::size_t length = std::min(frame.payload.size(), kMaxPayload);
    std::vector<std::uint8_t> bytes(kHeaderSize + length + kCrcSize);
    PutU16(&bytes[0], kFrameMagic);
    bytes[2] = kProtocolVersion;
    bytes[3] = static_cast<std::uint8_t>(frame.kind);
    bytes[4] = frame.command;
    bytes[5] = frame.status;
    PutU16(&bytes[6], frame.sequence);
    PutU16(&bytes[8], static_cast<std::uint16_t>(length));
    std::copy_n(frame.payload.begin(), length, bytes.begin() + kHeaderSize);
    PutU32(&bytes[kHeaderSize + length], Crc32(bytes.data(), kHeaderSize + length));
    return bytes;
}

Verdict DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& frame) {
    // The smallest frame is 14 bytes, one without a payload. Checking this first keeps the header
    // reads below inside the data.
    if (data == nullptr || size < kHeaderSize + kCrcSize || size > kMaxFrameSize) {
        return Verdict::BadFrame;
    }
    if (GetU16(&data[0]) != kFrameMagic || data[2] != kProtocolVersion || data[3] > 1) {
        return Verdict::BadFrame;
    }
    const std::size_t length = GetU16(&data[8]);
    // A length field of 3 needs a datagram of exactly 17 bytes. This must come before the
    // checksum, whose position depends on length.
    if (kHeaderSize + length + kCrcSize != size) {
        return Verdict::BadFrame;
    }
    if (GetU32(&data[kHeaderSize + length]) != Crc32(data, kHeaderSize + length)) {
        return Verdict::ChecksumFailed;
    }
    frame.kind = static_cast<FrameKind>(data[3]);
    frame.command = data[4];
    frame.status = data[5];
    frame.sequence = GetU16(&data[6]);
    frame.payload.assign(data + kHeaderSize, data + kHeaderSize + length);
    return Verdict::Ok;
}

Verdict MatchAnswer(const Frame& frame, std::uint8_t command, std::uint16_t sequence) {
    if (frame.kind != FrameKind::Answer || frame.command != command || frame.sequence != sequence) {
        return Verdict::NotForUs;
    }
    return Verdict::Ok;
}

} // namespace zelkor
