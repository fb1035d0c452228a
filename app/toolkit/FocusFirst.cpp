#include "FocusFirst.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

namespace {

// The object whose cursor and selection news are kept back now, and the update handler that was
// there before.
QObject* keptBack = nullptr;
QAccessible::UpdateHandler previousHandler = nullptr;

void KeepBackTextNews(QAccessibleEvent* event) {
    if (event->object() == keptBack && (event->type() == QAccessible::TextCaretMoved ||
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
        if (e->type() != QEvent::FocusIn || !QAccessible::isActive() || keptBack)
            return false;
        // The widget handles its focus-in here, inside the handler's reach.
        WithoutCaretNews(watched, [watched, e] { watched->event(e); });
        return true;
    }
};

} // namespace

void WithoutCaretNews(QObject* object, const std::function<void()>& change) {
    if (!QAccessible::isActive() || keptBack) {
        change();
        return;
    }
    keptBack = object;
    previousHandler = QAccessible::installUpdateHandler(KeepBackTextNews);
    change();
    QAccessible::installUpdateHandler(previousHandler);
    keptBack = nullptr;
}

void AnnounceFocusFirst(QWidget* widget) {
    widget->installEventFilter(new FocusFirst(widget));
}
