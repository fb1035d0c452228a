/*
 * Answers modal windows in a test's place, taking the queued answers in the order the windows come
 * up. Message boxes arrive as requests through the installed shower, with no window behind them;
 * other modal windows are found by a polling timer. Both paths record what was shown in seen_,
 * then take the front of answers_, or count the window in unanswered_ when none is left.
 */
#include "ModalAnswerer.h"

#include "app/toolkit/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {
// How often a modal window is looked for; short, so answers come quickly.
constexpr int kPollMs = 5;
} // namespace

ModalAnswerer::ModalAnswerer() {
    SetMessageBoxShower([this](const MessageBoxRequest& request) { answerBox(request); });
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() {
    // The installed function holds this object's address, so it must be gone before the object is.
    SetMessageBoxShower({});
}

int ModalAnswerer::boxes() const {
    int count = 0;
    for (const SeenModal& modal : seen_)
        count += modal.className == QLatin1String("QMessageBox") ? 1 : 0;
    return count;
}

ModalAnswerer::Answer ModalAnswerer::ClickButton(const QString& text) {
    // The text is captured by copy because the answer runs later, when the window comes up. It
    // must match exactly, mnemonic included: "OK" does not find "&OK".
    return [text](QWidget* window, const SeenModal& seen) {
        if (!window) {
            // A message box closes by any of its buttons; the button must be there.
            QVERIFY2(seen.buttons.contains(text),
                     qPrintable(QStringLiteral("no button \"%1\" in the message box").arg(text)));
            return;
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == text && button->isVisible()) {
                button->click();
                // The click may close the window and destroy its buttons, so the loop must not go
                // on.
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button \"%1\" in the modal window").arg(text)));
    };
}

ModalAnswerer::Answer ModalAnswerer::PressKey(int key) {
    return [key](QWidget* window, const SeenModal&) {
        // A message box has one button, which Enter and Esc alike press.
        if (!window)
            return;
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

void ModalAnswerer::answerBox(const MessageBoxRequest& request) {
    SeenModal seen;
    seen.className = QStringLiteral("QMessageBox");
    seen.title = request.title;
    seen.text = request.text;
    seen.icon = request.icon;
    seen.buttons = request.buttons;
    seen_.push_back(seen);
    if (answers_.empty()) {
        ++unanswered_;
        return;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(nullptr, seen);
}

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // One window is answered once, however long it stays up: a dialog open for 50 ms meets about
    // ten polls and would otherwise use up ten answers.
    if (!modal || modal == current_ || !modal->isVisible())
        return;
    current_ = modal;
    SeenModal seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.title = modal->windowTitle();
    if (QWidget* focus = modal->focusWidget())
        seen.focusObjectName = focus->objectName();
    seen_.push_back(seen);
    // With no answer queued the window is still closed, or an exec() waiting on it would never
    // return and the test would hang.
    if (answers_.empty()) {
        ++unanswered_;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    Answer answer = std::move(answers_.front());
    // The answer leaves the queue before it runs: if it brings up a message box, answerBox() is
    // entered meanwhile and must find the next one.
    answers_.pop_front();
    answer(modal, seen);
}
