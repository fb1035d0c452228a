/*
 * Keeps a caption and a visibility flag for each page in two lists indexed like the stack itself.
 * On a page change it carries the keyboard focus over, but only if the focus was on the page being
 * left.
 */
#include "PageControl.h"

PageControl::PageControl(QWidget* parent) : QStackedWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
}

int PageControl::addPage(QWidget* page, const QString& caption) {
    const int index = addWidget(page);
    captions_.insert(index, caption);
    tabVisible_.insert(index, true);
    return index;
}

QString PageControl::pageCaption(int index) const {
    return captions_.value(index);
}

void PageControl::setTabVisible(int index, bool visible) {
    if (index >= 0 && index < tabVisible_.size())
        tabVisible_[index] = visible;
}

bool PageControl::isTabVisible(int index) const {
    return tabVisible_.value(index, false);
}

QWidget* PageControl::firstTabControl(QWidget* page) {
    if (!page)
        return nullptr;
    // The focus chain is a ring through the whole window, so the walk also meets widgets outside
    // the page and ends on coming back to it.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->isEnabled() && w->isVisibleTo(page) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

void PageControl::setActivePageIndex(int index) {
    QWidget* old = currentWidget();
    // Read before the switch, since hiding the old page can move the focus.
    QWidget* focus = window()->focusWidget();
    const bool focusWasOnOldPage = old && focus && (focus == old || old->isAncestorOf(focus));
    setCurrentIndex(index);
    // Qt would give the focus back to the new page's last focused control; the wizard wants its
    // first one in tab order.
    if (focusWasOnOldPage && currentWidget() != old) {
        if (QWidget* first = firstTabControl(currentWidget()))
            first->setFocus(Qt::TabFocusReason);
        else
            setFocus(Qt::TabFocusReason);
    }
}
