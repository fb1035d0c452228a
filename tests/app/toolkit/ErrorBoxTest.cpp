/*
 * Checks the wording, look and caption of the error box and the two ways an exception reaches it:
 * from signal handlers wrapped in Guarded, and from event handlers called through the application
 * object. The first tests build a box without showing it. The others let a real modal box open, so
 * they tell ModalAnswerer which button to click before they raise the error, and afterwards read
 * what it saw.
 */
#include "app/toolkit/ErrorBox.h"
#include "app/toolkit/Application.h"
#include "app/toolkit/HandlerGuard.h"
#include "convert/TextHelpers.h"
#include "tests/support/ModalAnswerer.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

// An object whose event handler fails, as unguarded window code might.
class FailingReceiver : public QObject {
public:
    // Only the User event fails; the rest go to QObject, so the receiver otherwise behaves
    // normally.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Access violation at address 0");
        return QObject::event(e);
    }
};

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
    void boxLooksAsTheDefaultErrorBox();
    void captionIsTheApplicationTitle();
    void guardedHandlerErrorGoesToTheBox_data();
    void guardedHandlerErrorGoesToTheBox();
    void guardedHandlerTakesTheSignalArguments();
    void unguardedEventErrorStillGoesToTheBox();
};

// The rows pin one rule: a full stop is added when the last character sorts above it. The full
// stop is 0x2E, so "a/" (0x2F) becomes "a/.", while "a-" (0x2D) and "a!" (0x21) stay as they are.
void ErrorBoxTest::fullStop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop already") << "abc."
                                       << "abc.";
    QTest::newRow("exclamation is below the full stop") << "a!"
                                                        << "a!";
    QTest::newRow("hyphen is below") << "a-"
                                     << "a-";
    QTest::newRow("blank is below") << "a "
                                    << "a ";
    QTest::newRow("slash is just above") << "a/"
                                         << "a/.";
    QTest::newRow("digit") << "'12a' is not a valid integer value: 7"
                           << "'12a' is not a valid integer value: 7.";
    // The closing quote is 0x27, below the full stop, so this message stays bare although the one
    // above, ending in a digit, gets its stop.
    QTest::newRow("quote is below") << "'12a' is not a valid integer value '1'"
                                    << "'12a' is not a valid integer value '1'";
    // The last character is a plain r, so the stop is added; the letter at the front must come
    // through unchanged.
    QTest::newRow("non-latin letter")
        << QString::fromUtf8("\u00fcber") << QString::fromUtf8("\u00fcber.");
    // With no last character to compare, nothing is added.
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorBoxTest::fullStop() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(text), shown);
}

void ErrorBoxTest::boxLooksAsTheDefaultErrorBox() {
    // The box is owned here and never executed, so no answerer is needed.
    std::unique_ptr<QMessageBox> box(MakeDefaultErrorBox(QStringLiteral("Invalid date")));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Invalid date."));
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QStringLiteral("OK"));
}

void ErrorBoxTest::captionIsTheApplicationTitle() {
    // With no title set, the platform's default comes from the program file's name.
    std::unique_ptr<QMessageBox> byDefault(MakeDefaultErrorBox(QStringLiteral("x")));
    // The expected title is the name of this test program, so renaming the program breaks the
    // comparison.
    QCOMPARE(byDefault->windowTitle(), QStringLiteral("ErrorBoxTest"));

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Commissioning"));
    std::unique_ptr<QMessageBox> named(MakeDefaultErrorBox(QStringLiteral("x")));
    // The display name is global to the process. It is reset before the comparison because a
    // failing QCOMPARE returns at once and would leave the name set for later tests. The box must
    // therefore keep the title it got when it was made.
    QGuiApplication::setApplicationDisplayName(QString());
    QCOMPARE(named->windowTitle(), QStringLiteral("Commissioning"));
}

// The kind picks what the handler throws: 0 a ConvertError, 1 a standard exception, anything else
// an int.
void ErrorBoxTest::guardedHandlerErrorGoesToTheBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion error") << 0 << "'1a' is not a valid integer value.";
    QTest::newRow("standard exception") << 1 << "Invalid argument to date encode.";
    QTest::newRow("unknown") << 2 << "Unknown error.";
}

void ErrorBoxTest::guardedHandlerErrorGoesToTheBox() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QPushButton button;
    bool restOfHandlerRan = false;
    int calls = 0;
    QObject::connect(&button, &QPushButton::clicked, Guarded([&] {
        ++calls;
        if (kind == 0)
            throw ConvertError("'1a' is not a valid integer value");
        if (kind == 1)
            throw std::invalid_argument("Invalid argument to date encode");
        // An int carries no message, so the box has to fall back on its fixed text.
        throw 42;
        restOfHandlerRan = true;
    }));
    ModalAnswerer modals;
    modals.expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
    button.click();
    // One click runs the handler once: it is not tried again after the error.
    QCOMPARE(calls, 1);
    QCOMPARE(int(modals.seen().size()), 1);
    const SeenModal& seen = modals.seen().front();
    // The exceptions are thrown without a full stop, so this also shows that their text goes
    // through the full stop rule.
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(!restOfHandlerRan);
}

// The same signal feeds one handler that takes its argument and one that takes none; Guarded has
// to accept both.
void ErrorBoxTest::guardedHandlerTakesTheSignalArguments() {
    QPushButton button;
    // Only a checkable button emits toggled. The two clicks below switch it on and then off, hence
    // true followed by false.
    button.setCheckable(true);
    QList<bool> seen;
    int plainCalls = 0;
    QObject::connect(&button, &QPushButton::toggled, Guarded([&](bool on) { seen << on; }));
    QObject::connect(&button, &QPushButton::toggled, Guarded([&] { ++plainCalls; }));
    button.click();
    button.click();
    QCOMPARE(seen, QList<bool>({true, false}));
    QCOMPARE(plainCalls, 2);
}

void ErrorBoxTest::unguardedEventErrorStillGoesToTheBox() {
    FailingReceiver receiver;
    ModalAnswerer modals;
    modals.expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
    // The event must come from the heap, because the queue takes ownership of it and deletes it
    // after delivery.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // Delivers the event at once, without a running event loop, and only this type to this
    // receiver. The exception must be caught on the way, or it would leave this call and the
    // checks below would not run.
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    QCOMPARE(int(modals.seen().size()), 1);
    QCOMPARE(modals.seen().front().text, QStringLiteral("Access violation at address 0."));
}

// Written out instead of QTEST_MAIN, which would create a plain QApplication; the unguarded event
// test depends on this one catching the exception.
int main(int argc, char** argv) {
    // The program's own application object, with its safety net.
    Application app(argc, argv);
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorBoxTest.moc"
