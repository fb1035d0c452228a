#pragma once

#include <QApplication>

// The application object. The program takes no command line: Qt gets the program's name alone,
// so its own options (-style, -reverse, -platform and the rest) have no effect, while Qt's
// environment variables still count.
// With a last safety net: an exception that escapes an event handler that was not wrapped in
// Guarded is shown in the default error box instead of reaching the loop. Only a net: an
// exception that unwinds through Qt's own frames (a slot called from a mouse event) skips their
// clean-up and leaks what they held, so every handler is still wrapped.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
