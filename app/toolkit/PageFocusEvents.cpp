#include "PageFocusEvents.h"

#include "HandlerGuard.h"
#include "SleepMs.h"

#include <QApplication>

PageFocusEvents::PageFocusEvents(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &PageFocusEvents::focusMoved);
}

void PageFocusEvents::watch(QWidget* page, std::function<void()> onEnter,
                            std::function<void()> onExit) {
    watched_.push_back({page, std::move(onEnter), std::move(onExit), holdsFocus(page)});
}

bool PageFocusEvents::holdsFocus(QWidget* page) {
    if (!page)
        return false;
    // The window's own focus widget, which stays while another window is active.
    QWidget* focus = page->window()->focusWidget();
    return focus && (focus == page || page->isAncestorOf(focus));
}

void PageFocusEvents::focusMoved() {
    // The state is brought up to date before any handler runs, so a handler that moves the focus
    // itself meets a consistent picture. All exits run before the enters.
    std::vector<std::function<void()>> exits;
    std::vector<std::function<void()>> enters;
    for (Watched& w : watched_) {
        const bool inside = holdsFocus(w.page);
        if (inside == w.inside)
            continue;
        w.inside = inside;
        if (inside && w.onEnter)
            enters.push_back(w.onEnter);
        if (!inside && w.onExit)
            exits.push_back(w.onExit);
    }
    // The focus may move inside a pause (assistive technology sets it); the handlers then wait
    // for its end.
    for (auto& f : exits)
        RunOutsidePause(Guarded(f));
    for (auto& f : enters)
        RunOutsidePause(Guarded(f));
}
