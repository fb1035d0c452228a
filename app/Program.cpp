#include "Main.h"
#include "Warning.h"
#include "app/toolkit/Application.h"
#include "app/toolkit/IdleSlot.h"

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    // A top-level Qt window owns its own task-bar button; there is no hidden application window.
    IdleSlot idle;
    // The main window first, so it is the application's main window; the warning dialog once,
    // hidden, for the main window's show event to run before the window comes on screen.
    TfrmMain mainWindow(idle);
    frmMain = &mainWindow;
    TfrmWarning warning;
    frmWarning = &warning;
    mainWindow.show();
    const int code = QApplication::exec();
    frmWarning = nullptr;
    frmMain = nullptr;
    return code;
}
