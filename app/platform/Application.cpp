/*
 * Passes every event on to Qt; an exception that comes back out is reported and the event counts
 * as unhandled.
 */
#include "Application.h"

#include "HandlerGuard.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
        return false;
    }
}
