#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// A page's enter and exit events: enter when the keyboard focus of the page's window moves onto
// the page or into it from outside, exit when it moves from inside to outside. Another window
// taking the focus (a message box) changes nothing, since the page's window keeps its focus
// widget. Exceptions from the handlers go to the default error box.
class PageFocusEvents : public QObject {
    Q_OBJECT

public:
    explicit PageFocusEvents(QObject* parent = nullptr);

    void watch(QWidget* page, std::function<void()> onEnter, std::function<void()> onExit);

private:
    struct Watched {
        QPointer<QWidget> page;
        std::function<void()> onEnter;
        std::function<void()> onExit;
        bool inside = false;
    };

    static bool holdsFocus(QWidget* page);
    void focusMoved();

    std::vector<Watched> watched_;
};
