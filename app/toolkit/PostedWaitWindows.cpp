#include "PostedWait.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <windows.h>

namespace {

// Qt's event dispatcher on Windows wakes its thread with this message (WM_QT_SENDPOSTEDEVENTS),
// posted to a message-only window of its own whose user data is the dispatcher. It posts one at
// a time: no other until that window's procedure has taken the one in the queue.
constexpr UINT kQtWakeUp = WM_USER + 1;

// What wakes the wait: a message posted to the thread (Qt's wake-up among them) or one sent to
// it from another thread (a screen reader's calls come so). Not input, not timers, not paint:
// those stay queued for the event loop, after the pause.
constexpr UINT kWakeMask = QS_POSTMESSAGE | QS_SENDMESSAGE;

HWND FindWakeUpWindow(const QAbstractEventDispatcher* dispatcher) {
    const DWORD thread = GetCurrentThreadId();
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
        if (GetWindowThreadProcessId(window, nullptr) == thread &&
            GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(dispatcher))
            return window;
    }
    return nullptr;
}

// The dispatcher's window, looked up once for the lifetime of the dispatcher.
HWND WakeUpWindow(const QAbstractEventDispatcher* dispatcher) {
    static const QAbstractEventDispatcher* foundFor = nullptr;
    static HWND found = nullptr;
    if (foundFor != dispatcher || !IsWindow(found) ||
        GetWindowLongPtrW(found, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(dispatcher)) {
        found = FindWakeUpWindow(dispatcher);
        foundFor = found != nullptr ? dispatcher : nullptr;
    }
    return found;
}

// Sleeps on the thread's message queue as the event loop would, but takes nothing from it except
// Qt's wake-up, and serves only the messages sent to the thread, which their senders wait for.
//
// The wait counts only what arrived since the queue was last looked at (no MWMO_INPUTAVAILABLE),
// so a message that the pause leaves in the queue cannot turn the wait into a spin, and it is not
// alertable: no completion routine runs in it.
//
// Qt's wake-up is handed to the dispatcher's own window, as a loop of the system's (a native
// dialog's) hands it: the window delivers what was posted (and, with the windows platform, the
// window-system events that the messages served here queued), or leaves that to a timer of its own
// when more waits in the queue; either way the dispatcher may post its wake-up again, so that the
// next post from any thread wakes this wait too. Left in the queue, the wake-up would keep every
// later post silent until the deadline.
class MessageQueueWait : public PostedWait {
public:
    explicit MessageQueueWait(HWND wakeUpWindow) : wakeUpWindow_(wakeUpWindow) {}

    void waitUntil(Clock::time_point deadline) override {
        for (;;) {
            // The marks of what arrived are taken back before the look, so that whatever comes
            // after the look wakes the wait below. What the queue holds says where to look (each
            // look is a call into the system); the pause's first look goes everywhere, since what
            // the loop left in the queue before it may have lost its mark.
            const DWORD holds = LOWORD(GetQueueStatus(kWakeMask | QS_ALLPOSTMESSAGE));
            const bool everywhere = firstLook_;
            firstLook_ = false;
            MSG message;
            // Serves every message sent to the thread; none is returned, and nothing posted is
            // looked at.
            if (everywhere || (holds & QS_SENDMESSAGE))
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            if ((everywhere || (holds & QS_ALLPOSTMESSAGE)) &&
                PeekMessageW(&message, wakeUpWindow_, kQtWakeUp, kQtWakeUp,
                             PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
                DispatchMessageW(&message);
                return;
            }
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), kWakeMask, 0);
        }
    }

private:
    HWND wakeUpWindow_;
    bool firstLook_ = true;
};

} // namespace

std::unique_ptr<PostedWait> PostedWait::ForThisThread() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherWin32") ||
        QThread::currentThread() != dispatcher->thread())
        return nullptr;
    HWND window = WakeUpWindow(dispatcher);
    if (window == nullptr)
        return nullptr;
    return std::make_unique<MessageQueueWait>(window);
}
