#include "Application.h"

#include "HandlerGuard.h"

namespace {

// The command line Qt sees. QApplication keeps references to it for its whole life, and there is
// one application object at a time.
int nameOnlyArgc = 1;
char* nameOnlyArgv[2] = {nullptr, nullptr};

int& ProgramNameOnly(int argc, char** argv) {
    static char fallback[] = "zelkor-demo";
    nameOnlyArgv[0] = argc > 0 && argv && argv[0] ? argv[0] : fallback;
    nameOnlyArgc = 1;
    return nameOnlyArgc;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(ProgramNameOnly(argc, argv), nameOnlyArgv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
        return false;
    }
}
