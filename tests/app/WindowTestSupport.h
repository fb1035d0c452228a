#pragma once

// What the window's tests share: the wizard built around the recording fake, answers for the
// modal windows it opens, and a stand-in for the main event loop that tells whether the program
// would end.

#include "FakeZelkor.h"
#include "IdleSlot.h"
#include "Main.h"
#include "Warning.h"

#include <QIcon>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The window's private handlers, for tests that call one directly.
struct TfrmMainTestAccess {
    static ResultCode ShowStatus(TfrmMain& window, ResultCode code) {
        return window.ShowStatus(code);
    }
};

// A modal window as it was when it opened.
struct SeenModal {
    QString className;
    QString title;
    QString text; // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;     // a message box's button texts
    QString focusObjectName; // the widget holding the focus at that moment
};

// Answers modal windows one after another as they open, by polling the active modal widget.
// A modal window without a queued answer is recorded and rejected, so a test never hangs on it.
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswerer();

    void expect(Answer answer) { answers_.push_back(std::move(answer)); }
    const std::vector<SeenModal>& seen() const { return seen_; }
    int unanswered() const { return unanswered_; }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

    // Common answers.
    static Answer ClickButton(const QString& text);
    static Answer PressKey(int key);

private:
    void poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    std::vector<SeenModal> seen_;
    QPointer<QWidget> current_;
    int unanswered_ = 0;
};

// Runs event processing the way the main event loop would, until everything posted so far has
// been handled. Returns true when an end request was picked up (also one picked up earlier by a
// nested processEvents), that is when the program would end. Leaves the thread ready for further
// event loops either way.
bool MainLoopEnds();

// The class names of the top-level windows still shown: every test closes what it opened.
QStringList VisibleTopLevels();

Q_DECLARE_METATYPE(ModalAnswerer::Answer)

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
