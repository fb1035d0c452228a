#include "EndRequest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace {

const QEvent::Type kEndRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the request; QCoreApplication::exit ends the loops without closing windows, whereas
// quit() would first try to close every window and so run their close events.
class EndRequestReceiver : public QObject {
public:
    using QObject::QObject;

    bool event(QEvent* e) override {
        if (e->type() != kEndRequest)
            return QObject::event(e);
        if (QThread::currentThread()->loopLevel() == 0) {
            // Picked up by processEvents() before any loop runs: exit() would be forgotten by
            // the time the main loop starts, so the request waits for it.
            QCoreApplication::postEvent(this, new QEvent(kEndRequest), Qt::LowEventPriority);
            return true;
        }
        QCoreApplication::exit(0);
        return true;
    }
};

QObject* Receiver() {
    static QPointer<QObject> receiver;
    if (!receiver)
        receiver = new EndRequestReceiver(QCoreApplication::instance());
    return receiver;
}

} // namespace

void RequestEnd() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::postEvent(Receiver(), new QEvent(kEndRequest), Qt::LowEventPriority);
}
