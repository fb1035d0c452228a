#pragma once

#include <QApplication>

// The application object, with a last safety net: an exception that escapes an event handler
// that was not wrapped in Guarded is shown in the default error box instead of reaching the loop.
// Only a net: an exception that unwinds through Qt's own frames (a slot called from a mouse
// event) skips their clean-up and leaks what they held, so every handler is still wrapped.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
