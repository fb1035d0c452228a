#include "IdleSlot.h"

#include "HandlerGuard.h"
#include "SleepMs.h"

#include <QAbstractEventDispatcher>

IdleSlot::IdleSlot(QObject* parent) : QObject(parent) {
    // aboutToBlock comes only from a loop that is going to wait, never from processEvents().
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleSlot::loopIsIdle);
}

void IdleSlot::setHandler(IdleHandler h) {
    handler_ = std::move(h);
}

void IdleSlot::loopIsIdle() {
    // Nor from a pause, which runs no handler of ours (it never waits, so the loop does not go
    // idle in it, but the pause says so itself).
    if (running_ || InPause() || !handler_)
        return;
    // A copy, so that a handler may replace or remove itself while it runs.
    IdleHandler h = handler_;
    bool done = true;
    running_ = true;
    Guarded([&] { h(this, done); })();
    running_ = false;
    if (!done) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }
}
