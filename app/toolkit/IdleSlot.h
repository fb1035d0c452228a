#pragma once

#include <QObject>
#include <functional>

// The application's single idle handler. It runs whenever the event loop has nothing left to do
// and is about to wait; a handler that leaves `done` false is called again as soon as the queue
// is empty once more. Explicit event processing (QCoreApplication::processEvents) never runs it,
// and it is never re-entered, also not from a modal loop the handler itself opens, and never
// run inside a pause (SleepMs).
class IdleSlot : public QObject {
    Q_OBJECT

public:
    using IdleHandler = std::function<void(QObject* sender, bool& done)>;

    // Binds to the event dispatcher of the calling thread; create it after the application object.
    explicit IdleSlot(QObject* parent = nullptr);

    IdleHandler handler() const { return handler_; }
    // An empty handler means none.
    void setHandler(IdleHandler h);

private:
    void loopIsIdle();

    IdleHandler handler_;
    bool running_ = false;
};
