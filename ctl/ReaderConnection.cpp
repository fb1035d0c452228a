/*
 * Runs the library from start to stop and remembers the first call that failed. open() passes each
 * call's result to check(), as the commands do through CHECKED, and failureText() and exitStatus()
 * later report what check() kept.
 */
#include "ctl/ReaderConnection.h"

#include "ctl/ExitStatus.h"

#include <zelkor/ZelkorDll.h>
#include <zelkor/ZelkorReader.h>
#include <zelkor/ZelkorResultText.h>

ReaderConnection::~ReaderConnection() {
    close();
}

bool ReaderConnection::open(std::uint32_t readerAddress, std::uint32_t hostAddress) {
    if (!CHECKED(*this, SetReaderIp, readerAddress) || !CHECKED(*this, SetServerIp, hostAddress) ||
        !CHECKED(*this, DllStart, ZELKOR_ONE)) {
        return false;
    }
    // Set before the start is judged, so that close() also stops a library that DllStart accepted
    // but DllStarted reports as not running.
    open_ = true;
    // The start is judged by DllStarted, as in the wizard; a zero result means "not running".
    if (ZelkorResultCode(DllStarted()) == 0) {
        // Recorded by hand: without it failed() would stay false and the run would end with status
        // 0.
        check(CALL_NAME(DllStarted), ZELKOR_INTERFACE_ERROR);
        return false;
    }
    return true;
}

void ReaderConnection::close() {
    if (open_) {
        // Cleared first, so the destructor does not stop the library again after an explicit
        // close().
        open_ = false;
        DllStop();
    }
}

bool ReaderConnection::check(const char* call, std::uint32_t returned) {
    const std::uint16_t code = ZelkorResultCode(returned);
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
