#include "FrameMutator.h"

#include "zelkor/protocol/ByteOrder.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Payloads.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

// libFuzzer's own byte-level mutation.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace zelkor::fuzz {
namespace {

// The payload sizes tried for a command's shape: every payload of ours is far shorter.
constexpr std::size_t kLongestShape = 64;

// A known command and the payload sizes, up to kLongestShape, that its frames of one kind take.
struct Shape {
    std::uint8_t command;
    std::vector<std::size_t> sizes;
};

std::vector<Shape> ShapesOf(FrameKind kind) {
    std::vector<Shape> shapes;
    std::vector<std::uint8_t> trial;
    for (unsigned code = 0; code <= 0xFF; ++code) {
        if (!IsKnownCommand(static_cast<std::uint8_t>(code))) {
            continue;
        }
        Shape shape{static_cast<std::uint8_t>(code), {}};
        const auto command = static_cast<Command>(code);
        for (std::size_t size = 0; size <= kLongestShape; ++size) {
            trial.assign(size, 0);
            if (kind == FrameKind::Request ? RequestFits(command, trial.data(), size)
                                           : AnswerFits(command, trial.data(), size)) {
                shape.sizes.push_back(size);
            }
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// Worked out once: the mutator runs for every input.
const std::vector<Shape>& Shapes(FrameKind kind) {
    static const std::vector<Shape> requests = ShapesOf(FrameKind::Request);
    static const std::vector<Shape> answers = ShapesOf(FrameKind::Answer);
    return kind == FrameKind::Request ? requests : answers;
}

// A payload of random bytes in a size the command takes, when one up to kLongestShape fits.
void ReshapePayload(const Shape& shape, std::vector<std::uint8_t>& payload,
                    std::minstd_rand& random) {
    if (shape.sizes.empty()) {
        return;
    }
    payload.resize(shape.sizes[random() % shape.sizes.size()]);
    for (std::uint8_t& byte : payload) {
        byte = static_cast<std::uint8_t>(random());
    }
}

const Shape* ShapeOf(FrameKind kind, std::uint8_t command) {
    for (const Shape& shape : Shapes(kind)) {
        if (shape.command == command) {
            return &shape;
        }
    }
    return nullptr;
}

} // namespace

std::size_t MutateFrame(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                        FrameKind kind) {
    std::minstd_rand random(seed);
    if (random() % 8 == 0 || maxSize < kHeaderSize + kCrcSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    // The input's header fields and payload, whatever its checksum says.
    Frame frame;
    frame.kind = kind;
    frame.command = size > 4 ? data[4] : 0;
    frame.status = size > 5 ? data[5] : 0;
    frame.sequence = size > 7 ? GetU16(data + 6) : 0;
    if (size > kHeaderSize + kCrcSize) {
        frame.payload.assign(data + kHeaderSize, data + size - kCrcSize);
    }
    const std::size_t room = std::min(maxSize - kHeaderSize - kCrcSize, kMaxPayload);
    switch (random() % 5) {
    case 0: {
        const Shape& shape = Shapes(kind)[random() % Shapes(kind).size()];
        frame.command = shape.command;
        ReshapePayload(shape, frame.payload, random);
        break;
    }
    case 1:
        if (const Shape* shape = ShapeOf(kind, frame.command)) {
            ReshapePayload(*shape, frame.payload, random);
        }
        break;
    case 2:
        // A request carries no status; an answer one of the reader's verdicts, or any byte.
        frame.status = kind == FrameKind::Request ? 0 : static_cast<std::uint8_t>(random() % 8);
        break;
    default: {
        std::vector<std::uint8_t> payload(frame.payload);
        payload.resize(room);
        payload.resize(
            LLVMFuzzerMutate(payload.data(), std::min(frame.payload.size(), room), room));
        frame.payload = payload;
        break;
    }
    }
    if (frame.payload.size() > room) {
        frame.payload.resize(room);
    }
    const std::vector<std::uint8_t> bytes = EncodeFrame(frame);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace zelkor::fuzz
