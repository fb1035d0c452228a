#include "CancelKey.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>

void BindCancelKey(QAbstractButton* button, QWidget* page) {
    // A shortcut of the button's own would click only after an animation; this one clicks at
    // once. Parented to the button, it is inactive while the page (and so the button) is hidden.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), button);
    shortcut->setContext(Qt::WindowShortcut);
    QPointer<QWidget> shownPage(page);
    QObject::connect(shortcut, &QShortcut::activated, button, [button, shownPage] {
        if (shownPage && shownPage->isVisible() && button->isVisible())
            button->click();
    });
}
