#include "platform/ConsoleStop.h"

#include <windows.h>

#include <mutex>
#include <type_traits>

namespace zelkor {
namespace {

static_assert(std::is_same<HANDLE, void*>::value, "an event is held as a HANDLE");

// The object the handler serves. The handler keeps the lock while it uses the object, and the
// object takes it before it goes: it never goes under the handler's hands.
std::mutex g_lock;
ConsoleStop* g_watching = nullptr;

} // namespace

struct ConsoleHandler {
    static BOOL WINAPI OnEvent(DWORD event) {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
            return FALSE;
        }
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_watching == nullptr) {
            return FALSE;
        }
        g_watching->requested();
        if (event == CTRL_CLOSE_EVENT) {
            g_watching->awaitEnd();
        }
        return TRUE;
    }
};

ConsoleStop::ConsoleStop(void (*onStop)()) : onStop_(onStop) {
    // Manual reset: each stays set once set.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_ == nullptr || ended_ == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_watching != nullptr || !SetConsoleCtrlHandler(ConsoleHandler::OnEvent, TRUE)) {
        return;
    }
    g_watching = this;
    registered_ = true;
}

ConsoleStop::~ConsoleStop() {
    if (registered_) {
        // Lets a closing console's handler return (it holds the lock meanwhile), then no
        // handler sees this object again.
        SetEvent(ended_);
        std::lock_guard<std::mutex> lock(g_lock);
        g_watching = nullptr;
        SetConsoleCtrlHandler(ConsoleHandler::OnEvent, FALSE);
    }
    for (HANDLE event : {stop_, ended_}) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
}

bool ConsoleStop::stopRequested() const {
    return waitForStop(std::chrono::milliseconds(0));
}

bool ConsoleStop::waitForStop(std::chrono::milliseconds pause) const {
    if (stop_ == nullptr) {
        return false;
    }
    const DWORD wait = pause.count() > 0 ? static_cast<DWORD>(pause.count()) : 0;
    return WaitForSingleObject(stop_, wait) == WAIT_OBJECT_0;
}

void ConsoleStop::requested() {
    SetEvent(stop_);
    if (onStop_ != nullptr) {
        onStop_();
    }
}

void ConsoleStop::awaitEnd() const {
    WaitForSingleObject(ended_, 4000);
}

} // namespace zelkor
