#pragma once

#include "Commands.h"
#include "convert/RecordTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The payloads of each command, request and answer, as pure conversions over bytes.
// A decoder returns false, and leaves its output unspecified, when the bytes do not fit.
namespace zelkor {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxVersionText = 127; // leaves room for the zero byte in 128
constexpr std::size_t kSerialSize = 16;

struct ChannelValue {
    std::uint8_t channel = 0;
    std::uint16_t value = 0;
};

struct DateTimeSetting {
    std::uint32_t packedTime = 0;
    std::uint32_t packedDate = 0;
};

struct ChannelsStat {
    std::array<std::uint16_t, 4> words{};
};

// The ask of a transaction carries the number of the last one received, if any, which the
// reader may then forget, and the reader session that number belongs to: a reader that started
// afresh since then numbers anew, so it must not take the number as its own.
struct TransactionAck {
    bool hasAck = false;
    std::uint16_t number = 0;
    std::uint32_t session = 0;
};

struct TransactionEntry {
    std::uint16_t number = 0;
    std::uint8_t channel = 0;
    std::uint16_t eventCode = 0; // 0: the memory is empty
    RecordTime when;
    std::uint32_t tag = 0;
};

struct TransactionAnswer {
    TransactionEntry entry;
    std::uint16_t waiting = 0; // transactions held after this one
    std::uint32_t session = 0; // the reader session that numbered the entry
};

constexpr std::size_t kTransactionAckSize = 7;
constexpr std::size_t kTransactionAnswerSize = 22;

Bytes EncodeHelloAnswer(std::uint32_t session);
bool DecodeHelloAnswer(const std::uint8_t* data, std::size_t size, std::uint32_t& session);

Bytes EncodeVersionText(const std::string& text); // cut at kMaxVersionText and at a zero byte
bool DecodeVersionText(const std::uint8_t* data, std::size_t size, std::string& text);

Bytes EncodeSerial(const std::array<std::uint8_t, kSerialSize>& serial);
bool DecodeSerial(const std::uint8_t* data, std::size_t size,
                  std::array<std::uint8_t, kSerialSize>& serial);

Bytes EncodeDateTime(const DateTimeSetting& setting);
bool DecodeDateTime(const std::uint8_t* data, std::size_t size, DateTimeSetting& setting);

Bytes EncodeChannelsStat(const ChannelsStat& stat);
bool DecodeChannelsStat(const std::uint8_t* data, std::size_t size, ChannelsStat& stat);

Bytes EncodeChannel(std::uint8_t channel);
bool DecodeChannel(const std::uint8_t* data, std::size_t size, std::uint8_t& channel);

Bytes EncodeChannelValue(const ChannelValue& setting);
bool DecodeChannelValue(const std::uint8_t* data, std::size_t size, ChannelValue& setting);

Bytes EncodeWord(std::uint16_t value);
bool DecodeWord(const std::uint8_t* data, std::size_t size, std::uint16_t& value);

Bytes EncodeTransactionAck(const TransactionAck& ack);
bool DecodeTransactionAck(const std::uint8_t* data, std::size_t size, TransactionAck& ack);

Bytes EncodeTransactionAnswer(const TransactionAnswer& answer);
bool DecodeTransactionAnswer(const std::uint8_t* data, std::size_t size, TransactionAnswer& answer);

// Whether a payload has the shape the command expects: the reader refuses a request that does
// not. The library's calls check an answer by decoding it, once, with the command's decoder;
// AnswerFits serves those that keep an answer's bytes as they came.
bool RequestFits(Command command, const std::uint8_t* data, std::size_t size);
bool AnswerFits(Command command, const std::uint8_t* data, std::size_t size);

// The answer of a command that carries no payload.
inline bool DecodeEmptyAnswer(const std::uint8_t*, std::size_t size) {
    return size == 0;
}

} // namespace zelkor
