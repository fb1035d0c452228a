#pragma once

// What the window's tests share: the wizard built around the recording fake, answers for the
// modal windows it opens, and a stand-in for the main event loop that tells whether the program
// would end.

#include "app/Main.h"
#include "app/Warning.h"
#include "app/toolkit/IdleSlot.h"
#include "tests/fake/FakeZelkor.h"
#include "tests/support/ModalAnswerer.h"

#include <QPushButton>

#include <QStringList>
#include <functional>
#include <memory>

// The window's private handlers, for tests that call one directly.
struct TfrmMainTestAccess {
    static ResultCode ShowStatus(TfrmMain& window, ResultCode code) {
        return window.ShowStatus(code);
    }
    // Page 2 as after its three steps: all flags set, "Continue" enabled.
    static void SetStep2Done(TfrmMain& window) {
        window.Step2Ver = true;
        window.Step2Serial = true;
        window.Step2DTime = true;
        window.btnGoStep3->setEnabled(true);
    }
};

// Runs event processing the way the main event loop would, until everything posted so far has
// been handled. Returns true when an end request was picked up (also one picked up earlier by a
// nested processEvents), that is when the program would end. Leaves the thread ready for further
// event loops either way.
bool MainLoopEnds();

// The class names of the top-level windows still shown: every test closes what it opened.
QStringList VisibleTopLevels();

// Spins the real event loop, so that it goes idle and the idle handler runs, until the condition
// holds. The budget is only there so that a broken handler fails instead of hanging.
bool SpinUntil(const std::function<bool()>& condition, int budgetMs = 10000);

// Spins the real event loop until it has gone idle that many times.
void SpinIdlePasses(int passes);

// The wizard around the recording fake, created as main() creates it.
class Wizard {
public:
    Wizard();
    ~Wizard();

    TfrmMain& window() { return *window_; }
    TfrmWarning& warning() { return *warning_; }
    IdleSlot& idle() { return *idle_; }
    ModalAnswerer& modals() { return modals_; }

    // Shows the main window; the warning dialog is answered with the given answer.
    void show(ModalAnswerer::Answer warningAnswer);
    // Shows it with the warning confirmed: the window on page 1 with the focus in it.
    void open();
    // Opens the window and connects with the fake's defaults: page 2 is shown.
    void openConnected();
    // Presses the three buttons of page 2 with the fake succeeding: "Continue" is enabled.
    void completeIdentity();

    QString status() const;

private:
    std::unique_ptr<IdleSlot> idle_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<TfrmWarning> warning_;
    ModalAnswerer modals_;
};
