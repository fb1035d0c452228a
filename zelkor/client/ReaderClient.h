#pragma once

#include "CallTrace.h"
#include "LinkSettings.h"
#include "ReaderLink.h"
#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorReader.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace zelkor {

// Everything behind the 16 functions: the two addresses, the running link, and what the reader
// has handed over so far. Each method returns the function's result code.
class ReaderClient {
public:
    // The call trace as ZELKOR_TRACE asks for it.
    ReaderClient();
    // With this trace (null: none).
    explicit ReaderClient(std::unique_ptr<CallTrace> trace);

    std::uint32_t setReaderAddress(std::uint32_t address);
    std::uint32_t setServerAddress(std::uint32_t address);
    std::uint32_t start(std::uint32_t one, const LinkSettings& settings);
    bool started() const { return link_.isOpen(); }
    // Acknowledges the last transaction received, if the reader has not had that yet (one try,
    // whatever comes of it), and closes the link.
    std::uint32_t stop();

    std::uint32_t getVersion(std::uint32_t one, VersionBuffer* buffer);
    std::uint32_t readSerial(std::uint32_t one, SerialRecord* record);
    std::uint32_t setDateTime(std::uint32_t one, std::uint32_t packedTime,
                              std::uint32_t packedDate);
    std::uint32_t getChannelsStat(std::uint32_t one, std::uint16_t* active1, std::uint16_t* active2,
                                  std::uint16_t* held, std::uint16_t* places);
    std::uint32_t getChannelWord(Command command, std::uint32_t one, std::uint32_t channel,
                                 std::uint16_t* value);
    std::uint32_t setChannelWord(Command command, std::uint32_t one, std::uint32_t channel,
                                 std::uint16_t value);
    std::uint32_t askTransaction(std::uint32_t one, TransactionRecord* record);
    std::uint32_t clearTransactions(std::uint32_t one);

    const LinkCounters& counters() const { return link_.counters(); }
    // Where the reader's answers are awaited; nothing while not started.
    Endpoint localEndpoint() const { return link_.localEndpoint(); }
    // Null when calls are not traced.
    CallTrace* trace() const { return trace_.get(); }

private:
    // 0 when a reader call may go ahead with these arguments, else its result code.
    std::uint32_t admit(std::uint32_t one, bool pointersValid) const;
    TransactionAck acknowledgement() const;

    std::unique_ptr<CallTrace> trace_;
    std::uint32_t readerAddress_ = 0;
    std::uint32_t serverAddress_ = 0;
    ReaderLink link_;
    // The reader session, a number the reader draws when it starts with a fresh memory; its
    // transaction numbers mean something only within it.
    std::optional<std::uint32_t> readerSession_;
    // The number of the last transaction received, acknowledged with the next ask.
    std::optional<std::uint16_t> lastReceived_;
    // Whether the reader still holds the last transaction received, for want of an
    // acknowledgement that reached it.
    bool ackOwed_ = false;
};

} // namespace zelkor
