#pragma once

#include <QApplication>

// The application object, with a last safety net: an exception that escapes an event handler
// that was not wrapped in Guarded is shown in the default error box instead of reaching the loop.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
