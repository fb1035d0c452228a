#include "SleepMs.h"

#include "PostedWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the event loop cannot be waited on, how long the pause sleeps between two looks at the
// event queue: the longest a call over the accessibility bus waits for an answer during a pause.
constexpr auto kSlice = std::chrono::milliseconds(1);

bool pausing = false;

// What a pause held back, in the order it came: a user's event for its receiver, or a handler.
struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    std::function<void()> handler;
};
std::vector<Held> held;

const QEvent::Type kRunHandler = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandlerEvent : public QEvent {
public:
    explicit HandlerEvent(std::function<void()> handler)
        : QEvent(kRunHandler), handler(std::move(handler)) {}
    std::function<void()> handler;
};

// Runs the handlers held back by a pause, once the event loop comes to them; one that comes up
// inside a later pause waits for the end of that one.
class HandlerRunner : public QObject {
public:
    using QObject::QObject;

    bool event(QEvent* e) override {
        if (e->type() != kRunHandler)
            return QObject::event(e);
        RunOutsidePause(std::move(static_cast<HandlerEvent*>(e)->handler));
        return true;
    }
};

QObject* Runner() {
    static QPointer<QObject> runner;
    if (!runner)
        runner = new HandlerRunner(QCoreApplication::instance());
    return runner;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// A timer's tick that comes as an event posted to the event dispatcher, as on Windows those of
// the short and precise timers (from the system's multimedia timer thread) and of the timers
// without an interval do.
bool IsTimerTick(const QObject* receiver, const QEvent* e) {
    return (e->type() == QEvent::Timer || e->type() == QEvent::ZeroTimerEvent) &&
           receiver == QAbstractEventDispatcher::instance();
}

// Whether the tick of the same timer is held back already.
bool TickHeld(const QObject* receiver, const QTimerEvent* tick) {
    return std::any_of(held.begin(), held.end(), [&](const Held& h) {
        return h.receiver == receiver && h.event && h.event->type() == tick->type() &&
               static_cast<const QTimerEvent*>(h.event.get())->timerId() == tick->timerId();
    });
}

// The window system's input stays queued during a pause; this holds back the input that comes as
// posted events instead: the accessibility bridge hands every key back that way once assistive
// technology has seen it. So too the timers' ticks that come as posted events, one a timer, as
// the system's own timers wait in its queue.
class InputHold : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* e) override {
        // Taken as the focused control's own, so that no shortcut fires for a key held back; its
        // shortcut is tried again when the key comes back.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        if (IsTimerTick(receiver, e)) {
            // The copy keeps the event's type, and the dispatcher reads only the timer's id.
            if (!TickHeld(receiver, static_cast<QTimerEvent*>(e)))
                held.push_back({receiver, std::unique_ptr<QEvent>(e->clone()), {}});
            return true;
        }
        if (!IsUserInput(e->type()))
            return false;
        held.push_back({receiver, std::unique_ptr<QEvent>(e->clone()), {}});
        return true;
    }
};

// Hands what the pause held back to the event loop, in its order.
void ReleaseHeld() {
    std::vector<Held> released;
    released.swap(held);
    for (Held& h : released) {
        if (h.handler)
            QCoreApplication::postEvent(Runner(), new HandlerEvent(std::move(h.handler)));
        else if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    }
}

} // namespace

void SleepMs(int ms) {
    if (ms <= 0)
        return;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    // Without an application there is nothing to serve; a pause never starts inside another,
    // since no handler runs in one, but if it did it would only wait.
    if (!QCoreApplication::instance() || pausing) {
        std::this_thread::sleep_until(end);
        return;
    }
    struct Pause {
        Pause() { pausing = true; }
        ~Pause() {
            pausing = false;
            ReleaseHeld();
        }
    } pause;
    InputHold hold;
    // No timer: the pause delivers what was posted to this thread and sleeps until something
    // more is posted or its time is up. Calls over the accessibility bus come as posted events
    // from the bus's own thread, and so do repaints; the window system's events (the user's
    // keys and clicks among them) and timers are not looked at and wait for the event loop.
    // (Processing the window system's events here, even without the user's, would leave the X
    // platform's event source set to exclude input for the event loop after the pause.)
    const std::unique_ptr<PostedWait> wait = PostedWait::ForThisThread();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        const Clock::time_point now = Clock::now();
        if (now >= end)
            break;
        if (wait)
            wait->waitUntil(end);
        else
            std::this_thread::sleep_for(std::min<Clock::duration>(end - now, kSlice));
    }
}

bool InPause() {
    return pausing;
}

void RunOutsidePause(std::function<void()> handler) {
    if (!handler)
        return;
    if (!pausing) {
        handler();
        return;
    }
    held.push_back({nullptr, nullptr, std::move(handler)});
}
