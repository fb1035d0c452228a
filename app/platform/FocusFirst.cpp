#include "FocusFirst.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

namespace {

// The widget handling its focus-in now, and the update handler that was there before.
QObject* takingFocus = nullptr;
QAccessible::UpdateHandler previousHandler = nullptr;

void KeepBackTextNews(QAccessibleEvent* event) {
    if (event->object() == takingFocus && (event->type() == QAccessible::TextCaretMoved ||
                                           event->type() == QAccessible::TextSelectionChanged))
        return;
    // Everything else goes on as if this handler were not there.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(previousHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

class FocusFirst : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FocusIn || !QAccessible::isActive() || takingFocus)
            return false;
        // The widget handles its focus-in here, inside the handler's reach.
        takingFocus = watched;
        previousHandler = QAccessible::installUpdateHandler(KeepBackTextNews);
        watched->event(e);
        QAccessible::installUpdateHandler(previousHandler);
        takingFocus = nullptr;
        return true;
    }
};

} // namespace

void AnnounceFocusFirst(QWidget* widget) {
    widget->installEventFilter(new FocusFirst(widget));
}
