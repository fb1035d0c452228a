// The pause between polls on Windows, from inside, with Qt's windows platform: while the
// user-interface thread sleeps in a pause, another thread posts Qt events to it and sends it
// window messages (as a screen reader's calls come), one after the other, each once the one before
// was served. Every one must be served inside the pause, and the chain must be through before the
// pause ends, so each post and each send woke the pause. A window timer and a Qt timer that come
// due in the pause, a key posted to a window and a key posted as a Qt event must wait until after
// it, and then come. The pause must sleep while it waits, although a posted message waits in the
// queue for most of it: its thread's CPU time stays far below the pause's length.
// Prints "FAILED: ..." for each thing that is not so and ends with 1; "OK: ..." and 0 otherwise.
#include "app/toolkit/SleepMs.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int kPauseMs = 3000;
constexpr int kRoundTrips = 3;
// How long the program waits for anything to come, at most, before it reports it missing.
constexpr DWORD kPatienceMs = 30000;
constexpr UINT kSentPing = WM_APP + 1;

const QEvent::Type kPostedPing = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPauseBegins = static_cast<QEvent::Type>(QEvent::registerEventType());

// That something came, and whether it came inside the pause.
struct Seen {
    bool came = false;
    bool inPause = false;

    void mark() {
        if (came)
            return;
        came = true;
        inPause = InPause();
    }
};

Seen postedPings[kRoundTrips];
Seen sentPings[kRoundTrips];
Seen windowTimer;
Seen qtTimer;
Seen windowKey;
Seen qtKey;
Seen pauseBegins;

// Set by the main thread while the pause runs, from its first delivery until it has returned.
std::atomic<bool> pausing{false};
HANDLE pauseBegun = nullptr;
HANDLE pingServed = nullptr;

struct PingEvent : QEvent {
    explicit PingEvent(int index) : QEvent(kPostedPing), index(index) {}
    int index;
};

class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kPostedPing) {
            postedPings[static_cast<PingEvent*>(e)->index].mark();
            SetEvent(pingServed);
            return true;
        }
        if (e->type() == kPauseBegins) {
            pauseBegins.mark();
            pausing = true;
            SetEvent(pauseBegun);
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            qtKey.mark();
            return true;
        }
        return QObject::event(e);
    }
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kSentPing:
        if (wParam < kRoundTrips)
            sentPings[wParam].mark();
        return 1;
    case WM_TIMER:
        KillTimer(window, wParam);
        windowTimer.mark();
        return 0;
    case WM_KEYDOWN:
        windowKey.mark();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND MakeWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZelkorPauseCheck";
    if (RegisterClassW(&windowClass) == 0)
        return nullptr;
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

// What the other thread found.
struct Chain {
    std::string error;
    bool throughInPause = false;
    bool inputPostedInPause = false;
    std::atomic<bool> done{false};
};

void RunChain(HWND window, QObject* receiver, Chain& chain) {
    struct Done {
        Chain& chain;
        ~Done() { chain.done = true; }
    } done{chain};
    if (WaitForSingleObject(pauseBegun, kPatienceMs) != WAIT_OBJECT_0) {
        chain.error = "the pause did not begin";
        return;
    }
    for (int i = 0; i < kRoundTrips; ++i) {
        QCoreApplication::postEvent(receiver, new PingEvent(i));
        if (WaitForSingleObject(pingServed, kPatienceMs) != WAIT_OBJECT_0) {
            chain.error = "posted event " + std::to_string(i) + " was never delivered";
            return;
        }
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, kSentPing, static_cast<WPARAM>(i), 0, SMTO_NORMAL,
                                kPatienceMs, &answer) == 0 ||
            answer != 1) {
            chain.error = "sent message " + std::to_string(i) + " was never answered";
            return;
        }
    }
    chain.throughInPause = pausing;
    // Left in the queue for the rest of the pause: the pause must neither take them nor spin.
    PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    QCoreApplication::postEvent(receiver,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    chain.inputPostedInPause = pausing;
}

qint64 ThreadCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return -1;
    const auto ticks = [](const FILETIME& t) {
        return static_cast<qint64>((static_cast<quint64>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10000;
}

int failures = 0;

void Fail(const std::string& what) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
}

void InsidePause(const Seen& seen, const std::string& what) {
    if (!seen.came)
        Fail(what + " never came");
    else if (!seen.inPause)
        Fail(what + " came only after the pause");
}

void AfterPause(const Seen& seen, const std::string& what) {
    if (!seen.came)
        Fail(what + " never came");
    else if (seen.inPause)
        Fail(what + " came inside the pause");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    pauseBegun = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    pingServed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HWND window = MakeWindow();
    if (pauseBegun == nullptr || pingServed == nullptr || window == nullptr) {
        std::printf("FAILED: cannot make the events and the window: error %lu\n", GetLastError());
        return 1;
    }
    Receiver receiver;

    // Due early in the pause.
    SetTimer(window, 1, 10, nullptr);
    QTimer::singleShot(10, Qt::PreciseTimer, &receiver, [] { qtTimer.mark(); });

    Chain chain;
    std::thread other(RunChain, window, &receiver, std::ref(chain));
    // The first thing the pause delivers; the other thread begins once it has come.
    QCoreApplication::postEvent(&receiver, new QEvent(kPauseBegins));
    const qint64 cpuBefore = ThreadCpuMs();
    SleepMs(kPauseMs);
    pausing = false;
    const qint64 cpuMs = ThreadCpuMs() - cpuBefore;

    // After the pause the event loop hands over what waited.
    const auto allCame = [&] {
        return chain.done && windowTimer.came && qtTimer.came && windowKey.came && qtKey.came;
    };
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (allCame())
            QCoreApplication::quit();
    });
    look.start(10);
    QTimer::singleShot(kPatienceMs, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    other.join();

    InsidePause(pauseBegins, "the first posted event");
    if (!chain.error.empty())
        Fail(chain.error);
    for (int i = 0; i < kRoundTrips; ++i) {
        InsidePause(postedPings[i], "posted event " + std::to_string(i));
        InsidePause(sentPings[i], "sent message " + std::to_string(i));
    }
    if (chain.error.empty() && !chain.throughInPause)
        Fail("the posts and sends were not through before the pause of " +
             std::to_string(kPauseMs) + " ms ended: one of them did not wake it");
    AfterPause(windowTimer, "the window timer");
    AfterPause(qtTimer, "the Qt timer");
    if (chain.inputPostedInPause) {
        AfterPause(windowKey, "the key posted to the window");
        AfterPause(qtKey, "the key posted as a Qt event");
    } else if (chain.error.empty()) {
        Fail("the keys were posted only after the pause");
    }
    if (cpuMs < 0)
        Fail("no CPU time for the thread");
    else if (cpuMs > kPauseMs / 4)
        Fail("the pause of " + std::to_string(kPauseMs) + " ms took " + std::to_string(cpuMs) +
             " ms of CPU time: it does not sleep");
    if (failures != 0)
        return 1;
    std::printf("OK: %d posted events and %d sent messages served inside a pause of %d ms, "
                "timers and keys after it; %lld ms of CPU time in the pause\n",
                kRoundTrips, kRoundTrips, kPauseMs, static_cast<long long>(cpuMs));
    return 0;
}
