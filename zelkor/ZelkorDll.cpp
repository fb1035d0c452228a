// The 16 exported functions: each hands its arguments to the one session of the process and
// makes sure nothing is thrown across the C boundary.
#include "ZelkorDll.h"

#include "client/LinkSettings.h"
#include "client/ReaderSession.h"

namespace {

zelkor::ReaderSession& Session() {
    static zelkor::ReaderSession session;
    return session;
}

template <typename Call> uint32_t Guarded(Call call) noexcept {
    try {
        return call(Session());
    } catch (...) {
        return ZELKOR_INTERFACE_ERROR;
    }
}

using zelkor::Command;
using zelkor::ReaderSession;

} // namespace

extern "C" {

ZELKOR_API DllStart(uint32_t one) {
    return Guarded(
        [&](ReaderSession& s) { return s.start(one, zelkor::LinkSettingsFromEnvironment()); });
}

ZELKOR_API DllStarted(void) {
    return Guarded([](ReaderSession& s) { return s.started() ? 1u : 0u; });
}

ZELKOR_API DllStop(void) {
    return Guarded([](ReaderSession& s) { return s.stop(); });
}

ZELKOR_API SetReaderIp(uint32_t readerAddress) {
    return Guarded([&](ReaderSession& s) { return s.setReaderAddress(readerAddress); });
}

ZELKOR_API SetServerIp(uint32_t serverAddress) {
    return Guarded([&](ReaderSession& s) { return s.setServerAddress(serverAddress); });
}

ZELKOR_API GetVersionStr(uint32_t one, VersionBuffer* buffer) {
    return Guarded([&](ReaderSession& s) { return s.getVersion(one, buffer); });
}

ZELKOR_API ReadSerial(uint32_t one, SerialRecord* record) {
    return Guarded([&](ReaderSession& s) { return s.readSerial(one, record); });
}

ZELKOR_API SetDateTime(uint32_t one, uint32_t packedTime, uint32_t packedDate) {
    return Guarded([&](ReaderSession& s) { return s.setDateTime(one, packedTime, packedDate); });
}

ZELKOR_API GetRfChannelsStat(uint32_t one, uint16_t* active1, uint16_t* active2, uint16_t* word3,
                             uint16_t* word4) {
    return Guarded(
        [&](ReaderSession& s) { return s.getChannelsStat(one, active1, active2, word3, word4); });
}

ZELKOR_API SetChannelActivity(uint32_t one, uint32_t channel, uint16_t active) {
    return Guarded([&](ReaderSession& s) {
        return s.setChannelWord(Command::SetChannelActivity, one, channel, active);
    });
}

ZELKOR_API GetTagMemTime(uint32_t one, uint32_t channel, uint16_t* memTime) {
    return Guarded([&](ReaderSession& s) {
        return s.getChannelWord(Command::GetTagMemTime, one, channel, memTime);
    });
}

ZELKOR_API SetTagMemTime(uint32_t one, uint32_t channel, uint16_t memTime) {
    return Guarded([&](ReaderSession& s) {
        return s.setChannelWord(Command::SetTagMemTime, one, channel, memTime);
    });
}

ZELKOR_API GetDumping(uint32_t one, uint32_t channel, uint16_t* dumping) {
    return Guarded([&](ReaderSession& s) {
        return s.getChannelWord(Command::GetDumping, one, channel, dumping);
    });
}

ZELKOR_API SetDumping(uint32_t one, uint32_t channel, uint16_t dumping) {
    return Guarded([&](ReaderSession& s) {
        return s.setChannelWord(Command::SetDumping, one, channel, dumping);
    });
}

ZELKOR_API AskTransaction(uint32_t one, TransactionRecord* record) {
    return Guarded([&](ReaderSession& s) { return s.askTransaction(one, record); });
}

ZELKOR_API ClearTransactions(uint32_t one) {
    return Guarded([&](ReaderSession& s) { return s.clearTransactions(one); });
}

} // extern "C"
