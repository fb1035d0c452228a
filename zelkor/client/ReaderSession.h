#pragma once

#include "LinkSettings.h"
#include "ReaderLink.h"
#include "ZelkorDll.h"

#include <cstdint>
#include <optional>

namespace zelkor {

// Everything behind the 16 functions: the two addresses, the running link, and what the reader
// has handed over so far. Each method returns the function's result code.
class ReaderSession {
public:
    ReaderSession();

    std::uint32_t setReaderAddress(std::uint32_t address);
    std::uint32_t setServerAddress(std::uint32_t address);
    std::uint32_t start(std::uint32_t one, const LinkSettings& settings);
    bool started() const { return link_.isOpen(); }
    std::uint32_t stop();

    std::uint32_t getVersion(std::uint32_t one, VersionBuffer* buffer);
    std::uint32_t readSerial(std::uint32_t one, SerialRecord* record);
    std::uint32_t setDateTime(std::uint32_t one, std::uint32_t packedTime,
                              std::uint32_t packedDate);
    std::uint32_t getChannelsStat(std::uint32_t one, std::uint16_t* active1, std::uint16_t* active2,
                                  std::uint16_t* word3, std::uint16_t* word4);
    std::uint32_t getChannelWord(Command command, std::uint32_t one, std::uint32_t channel,
                                 std::uint16_t* value);
    std::uint32_t setChannelWord(Command command, std::uint32_t one, std::uint32_t channel,
                                 std::uint16_t value);
    std::uint32_t askTransaction(std::uint32_t one, TransactionRecord* record);
    std::uint32_t clearTransactions(std::uint32_t one);

    const LinkCounters& counters() const { return link_.counters(); }
    // Where the reader's answers are awaited; nothing while not started.
    Endpoint localEndpoint() const { return link_.localEndpoint(); }

private:
    // 0 when a reader call may go ahead with these arguments, else its result code.
    std::uint32_t admit(std::uint32_t one, bool pointersValid) const;

    std::uint32_t readerAddress_ = 0;
    std::uint32_t serverAddress_ = 0;
    ReaderLink link_;
    // The reader's identity from the greeting: a different one means a fresh transaction memory.
    std::optional<std::uint32_t> readerSession_;
    // The number of the last transaction received, acknowledged with the next ask.
    std::optional<std::uint16_t> lastReceived_;
};

} // namespace zelkor
