// The confirmation before the wizard: only OK goes on, and without it the library is never used.
#include "WindowTestSupport.h"

#include "app/toolkit/PageControl.h"

#include <QPushButton>
#include <QTest>

class WarningDialogTest : public QObject {
    Q_OBJECT

private slots:
    void answer_data();
    void answer();
    void titleBarHasNoButtons();
    void cleanup();
};

void WarningDialogTest::answer_data() {
    QTest::addColumn<ModalAnswerer::Answer>("answer");
    QTest::addColumn<bool>("goesOn");

    QTest::newRow("Enter at once presses Cancel")
        << ModalAnswerer::PressKey(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter at once presses Cancel")
        << ModalAnswerer::PressKey(Qt::Key_Enter) << false;
    QTest::newRow("Esc") << ModalAnswerer::PressKey(Qt::Key_Escape) << false;
    QTest::newRow("Cancel clicked")
        << ModalAnswerer::ClickButton(QStringLiteral("Cancel")) << false;
    QTest::newRow("closed by the window system")
        << ModalAnswerer::Answer([](QWidget* modal, const SeenModal&) { modal->close(); }) << false;
    QTest::newRow("OK clicked") << ModalAnswerer::ClickButton(QStringLiteral("OK")) << true;
    QTest::newRow("Tab to OK, then Enter")
        << ModalAnswerer::Answer([](QWidget* modal, const SeenModal&) {
               QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
               QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
           })
        << true;
    QTest::newRow("Space on the focused button") << ModalAnswerer::PressKey(Qt::Key_Space) << false;
}

void WarningDialogTest::answer() {
    QFETCH(ModalAnswerer::Answer, answer);
    QFETCH(bool, goesOn);

    Wizard wizard;
    wizard.show(answer);

    QCOMPARE(int(wizard.modals().seen().size()), 1);
    const SeenModal& seen = wizard.modals().seen().front();
    QCOMPARE(seen.title, QStringLiteral("Warning"));
    // The focus starts on Cancel, the first button in tab order.
    QCOMPARE(seen.focusObjectName, wizard.warning().BitBtn1->objectName());
    QCOMPARE(wizard.modals().unanswered(), 0);

    QCOMPARE(MainLoopEnds(), !goesOn);
    // Whatever the answer, the rest of the show event ran: first page, no tabs.
    QCOMPARE(wizard.window().pgcPages->activePageIndex(), 0);
    for (int index = 0; index < wizard.window().pgcPages->pageCount(); ++index)
        QVERIFY(!wizard.window().pgcPages->isTabVisible(index));
    // Not a single library call before the user has confirmed, and none after a refusal.
    QVERIFY2(fake::Calls().empty(), fake::LogText().c_str());
}

void WarningDialogTest::titleBarHasNoButtons() {
    Wizard wizard;
    const Qt::WindowFlags flags = wizard.warning().windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QVERIFY(wizard.warning().BitBtn2->isDefault());
    QVERIFY(!wizard.warning().BitBtn1->icon().isNull());
    QVERIFY(!wizard.warning().BitBtn2->icon().isNull());
}

void WarningDialogTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

QTEST_MAIN(WarningDialogTest)
#include "WarningDialogTest.moc"
