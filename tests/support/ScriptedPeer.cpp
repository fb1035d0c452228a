/*
 * Plays one side of the reader protocol from a bound UDP socket: incoming datagrams are decoded
 * and filtered for requests, and the test sends back whatever bytes it chooses, such as those
 * AnswerBytes builds. awaitNewRequest filters what awaitRequest returns, using the last request
 * that either handed out. QueueOf reads the kernel's socket table instead.
 */
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zelkor::test {

ScriptedPeer::ScriptedPeer(std::uint32_t address, std::uint16_t port) {
    if (socket_.open({address, port}) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
}

std::optional<Frame> ScriptedPeer::awaitRequest(std::chrono::milliseconds timeout, Endpoint& from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Datagram datagram;
    // The wait is recomputed on each pass, so passed-over datagrams cannot extend the timeout.
    while (socket_.receive(deadline - std::chrono::steady_clock::now(), datagram)) {
        Frame frame;
        if (DecodeFrame(datagram.bytes.data(), datagram.bytes.size(), frame) == Verdict::Ok &&
            frame.kind == FrameKind::Request) {
            from = datagram.from;
            last_ = frame;
            return frame;
        }
    }
    return std::nullopt;
}

std::optional<Frame>
ScriptedPeer::awaitNewRequest(Command command, std::chrono::milliseconds timeout, Endpoint& from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Copied first, because awaitRequest overwrites last_ even with requests that are skipped
    // below.
    const std::optional<Frame> before = last_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<Frame> frame = awaitRequest(left, from);
        if (!frame) {
            return std::nullopt;
        }
        const bool repeat =
            before && frame->command == before->command && frame->sequence == before->sequence;
        if (frame->command == static_cast<std::uint8_t>(command) && !repeat) {
            return frame;
        }
    }
}

void ScriptedPeer::send(const Endpoint& to, const std::vector<std::uint8_t>& bytes) {
    if (!socket_.sendTo(to, bytes)) {
        throw std::runtime_error("a loopback send failed");
    }
}

std::vector<std::uint8_t>
AnswerBytes(const Frame& request, const std::vector<std::uint8_t>& payload, ReaderStatus status) {
    Frame answer;
    answer.kind = FrameKind::Answer;
    answer.command = request.command;
    answer.status = static_cast<std::uint8_t>(status);
    // Echoes the request's sequence, as with its command, so the answer can be matched to it.
    answer.sequence = request.sequence;
    answer.payload = payload;
    return EncodeFrame(answer);
}

UdpQueue QueueOf(const Endpoint& socket) {
    char local[32];
    std::snprintf(local, sizeof local, "%08X:%04X", htonl(socket.address), socket.port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout
        // inode ref pointer drops
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues, column;
        fields >> slot >> address >> remote >> state >> queues;
        if (address != local) {
            continue;
        }
        UdpQueue queue;
        const std::size_t colon = queues.find(':');
        if (colon != std::string::npos) {
            // The part after the colon is the receive queue in hexadecimal: 00000000:00000300
            // gives 768.
            queue.waiting = std::stoull(queues.substr(colon + 1), nullptr, 16);
        }
        // Runs to the end of the line; the failed last read leaves the final column, the drops, in
        // place.
        while (fields >> column) {
        }
        queue.drops = std::stoull(column);
        return queue;
    }
    return {};
}

} // namespace zelkor::test
