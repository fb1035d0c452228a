#include "ctl/ReaderConnection.h"

#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorResultText.h>

namespace {
// Exit statuses from 64 up have their own meanings; a result code that large (the library
// never returns one) ends the run just below them.
constexpr int kHighestResultStatus = 63;

// A library function returns 32 bits, of which only the low 16 count.
std::uint16_t ResultCodeOf(std::uint32_t returned) {
    return static_cast<std::uint16_t>(returned & 0xFFFFu);
}

} // namespace

ReaderConnection::~ReaderConnection() {
    close();
}

bool ReaderConnection::open(std::uint32_t readerAddress, std::uint32_t hostAddress) {
    SetReaderIp(readerAddress);
    SetServerIp(hostAddress);
    if (!check("DllStart", DllStart(1))) {
        return false;
    }
    open_ = true;
    // The start is judged by DllStarted, as in the wizard; a zero result means "not running".
    if (ResultCodeOf(DllStarted()) == 0) {
        check("DllStarted", ZELKOR_INTERFACE_ERROR);
        return false;
    }
    return true;
}

void ReaderConnection::close() {
    if (open_) {
        open_ = false;
        DllStop();
    }
}

bool ReaderConnection::check(const char* call, std::uint32_t returned) {
    const std::uint16_t code = ResultCodeOf(returned);
    if (code == ZELKOR_OK) {
        return true;
    }
    if (failedCall_ == nullptr) {
        failedCall_ = call;
        failedCode_ = code;
    }
    return false;
}

std::string ReaderConnection::failureText() const {
    if (failedCall_ == nullptr) {
        return std::string();
    }
    return std::string(failedCall_) + ": " + ZelkorResultText(failedCode_);
}

int ReaderConnection::exitStatus() const {
    if (failedCall_ == nullptr) {
        return 0;
    }
    return failedCode_ > kHighestResultStatus ? kHighestResultStatus : failedCode_;
}
