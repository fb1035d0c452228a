#include "Main.h"
#include "IdleSlot.h"
#include "Warning.h"

#include "Application.h"

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    IdleSlot idle;
    // The main window first, so it is the application's main window; the warning dialog once,
    // hidden, for the main window's show event to run.
    TfrmMain mainWindow(idle);
    frmMain = &mainWindow;
    TfrmWarning warning;
    frmWarning = &warning;
    mainWindow.show();
    const int code = QApplication::exec();
    frmWarning = nullptr;
    return code;
}
