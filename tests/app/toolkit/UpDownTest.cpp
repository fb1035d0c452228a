/*
 * Checks an UpDown tied to a line edit: the position and the text have to agree whether the change
 * comes from code, from the arrow buttons, from the Up and Down keys or from typing. Each test
 * builds its own Pair, acts on one side and reads the other. The tables use two ranges, 1 to 511
 * and 0 to 31, so that both a zero and a nonzero lower end are tried. Values set from code are
 * clamped, while typed text that is no number in range is ignored.
 */
#include "app/toolkit/UpDown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// An edit with its up-down, as on the channel page.
struct Pair {
    QWidget window;
    QLineEdit* edit;
    UpDown* upDown;

    // The edit must exist before the up-down that is given it, which holds because edit is
    // declared ahead of upDown; the initializers run in that order.
    Pair(int min, int max, int position)
        : edit(new QLineEdit(&window)), upDown(new UpDown(edit, min, max, position, &window)) {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(upDown);
    }
};

} // namespace

class UpDownTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtItsPosition();
    void setPositionClamps_data();
    void setPositionClamps();
    void stepsStopAtTheEnds_data();
    void stepsStopAtTheEnds();
    void typedNumberCounts_data();
    void typedNumberCounts();
    void stepStartsFromATypedNumber();
    void arrowsNeverTakeTheFocus();
};

void UpDownTest::startsAtItsPosition() {
    Pair memTime(1, 511, 3);
    QCOMPARE(memTime.upDown->position(), 3);
    QCOMPARE(memTime.edit->text(), QStringLiteral("3"));
    QCOMPARE(memTime.upDown->minimum(), 1);
    QCOMPARE(memTime.upDown->maximum(), 511);
    Pair dumping(0, 31, 0);
    QCOMPARE(dumping.upDown->position(), 0);
    QCOMPARE(dumping.edit->text(), QStringLiteral("0"));
}

// Each row gives the range, the value set and the position expected. A value outside goes to the
// nearer end: 512 becomes 511, and -7 becomes 1.
void UpDownTest::setPositionClamps_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");
    QTest::newRow("memory time inside") << 1 << 511 << 300 << 300;
    QTest::newRow("memory time at top") << 1 << 511 << 511 << 511;
    QTest::newRow("memory time above") << 1 << 511 << 512 << 511;
    // Squeezed into a signed 16-bit number, 65535 would turn into -1 and clamp to 1, so this row
    // also catches a narrowing on the way.
    QTest::newRow("memory time far above") << 1 << 511 << 65535 << 511;
    QTest::newRow("memory time zero") << 1 << 511 << 0 << 1;
    QTest::newRow("memory time negative") << 1 << 511 << -7 << 1;
    QTest::newRow("dumping inside") << 0 << 31 << 17 << 17;
    QTest::newRow("dumping at bottom") << 0 << 31 << 0 << 0;
    QTest::newRow("dumping above") << 0 << 31 << 32 << 31;
    QTest::newRow("dumping below") << 0 << 31 << -1 << 0;
}

void UpDownTest::setPositionClamps() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, set);
    QFETCH(int, position);
    Pair pair(min, max, min);
    pair.upDown->setPosition(set);
    QCOMPARE(pair.upDown->position(), position);
    QCOMPARE(pair.edit->text(), QString::number(position));
}

// Most rows ask for more steps than there is room for, to show that the position neither passes
// the end nor wraps round. From 509, five clicks up give 510 and 511, and the last three change
// nothing.
void UpDownTest::stepsStopAtTheEnds_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("position");
    QTest::newRow("arrow up to 511") << 1 << 511 << 509 << true << false << 5 << 511;
    QTest::newRow("arrow down to 1") << 1 << 511 << 3 << false << false << 5 << 1;
    QTest::newRow("arrow up to 31") << 0 << 31 << 30 << true << false << 3 << 31;
    QTest::newRow("arrow down to 0") << 0 << 31 << 1 << false << false << 3 << 0;
    QTest::newRow("arrow one step") << 1 << 511 << 3 << true << false << 1 << 4;
    QTest::newRow("key up to 511") << 1 << 511 << 510 << true << true << 4 << 511;
    QTest::newRow("key down to 1") << 1 << 511 << 2 << false << true << 4 << 1;
    QTest::newRow("key up to 31") << 0 << 31 << 29 << true << true << 4 << 31;
    QTest::newRow("key down to 0") << 0 << 31 << 2 << false << true << 4 << 0;
    QTest::newRow("key one step") << 0 << 31 << 0 << true << true << 1 << 1;
}

void UpDownTest::stepsStopAtTheEnds() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(bool, byKey);
    QFETCH(int, steps);
    QFETCH(int, position);
    Pair pair(min, max, start);
    pair.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pair.window));
    for (int i = 0; i < steps; ++i) {
        // Keys are sent to the edit, not to the up-down, which has to act on them from there;
        // clicks go straight to its two buttons.
        if (byKey)
            QTest::keyClick(pair.edit, up ? Qt::Key_Up : Qt::Key_Down);
        else
            QTest::mouseClick(up ? pair.upDown->upButton() : pair.upDown->downButton(),
                              Qt::LeftButton);
    }
    QCOMPARE(pair.upDown->position(), position);
    QCOMPARE(pair.edit->text(), QString::number(position));
}

// The text counts only if all of it is a decimal number within the range, ends included. Anything
// else leaves the position at 3.
void UpDownTest::typedNumberCounts_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    // The up-down starts at 3 in every row.
    QTest::newRow("number in range") << 1 << 511 << "17" << 17;
    QTest::newRow("top of range") << 1 << 511 << "511" << 511;
    QTest::newRow("bottom of range") << 1 << 511 << "1" << 1;
    // Typed text is not clamped as setPosition() does it: 512 gives the old 3, not 511.
    QTest::newRow("above range") << 1 << 511 << "512" << 3;
    QTest::newRow("below range") << 1 << 511 << "0" << 3;
    QTest::newRow("negative") << 0 << 31 << "-1" << 3;
    QTest::newRow("dumping above") << 0 << 31 << "32" << 3;
    QTest::newRow("letters") << 1 << 511 << "abc" << 3;
    // Reading only the leading digits would give 12 here.
    QTest::newRow("number then letters") << 1 << 511 << "12a" << 3;
    QTest::newRow("fraction") << 1 << 511 << "4.5" << 3;
    // A parser that guesses the base from the prefix would give 16 here.
    QTest::newRow("hexadecimal") << 1 << 511 << "0x10" << 3;
    QTest::newRow("empty") << 1 << 511 << "" << 3;
    // Too large for a 32-bit int, so the conversion has to fail rather than wrap to some number
    // that might be in range.
    QTest::newRow("huge") << 1 << 511 << "99999999999" << 3;
}

void UpDownTest::typedNumberCounts() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, typed);
    QFETCH(int, position);
    Pair pair(min, max, 3);
    pair.edit->setText(typed);
    QCOMPARE(pair.upDown->position(), position);
    // Reading the position leaves the edit as the user typed it.
    QCOMPARE(pair.edit->text(), typed);
    // A later reading still sees the kept position once the edit holds junk.
    pair.edit->setText(QStringLiteral("junk"));
    // After "17" this is still 17, not the starting 3: an accepted number replaces the kept
    // position for good. After "512" it is 3, as that was never accepted.
    QCOMPARE(pair.upDown->position(), position);
}

// A step counts from the number in the edit if there is a valid one, else from the last position.
// So 100 steps up to 101, and with junk in the edit the step down starts from that 101 and writes
// 100 over the junk.
void UpDownTest::stepStartsFromATypedNumber() {
    Pair pair(1, 511, 3);
    pair.edit->setText(QStringLiteral("100"));
    pair.upDown->upButton()->click();
    QCOMPARE(pair.edit->text(), QStringLiteral("101"));
    pair.edit->setText(QStringLiteral("junk"));
    pair.upDown->downButton()->click();
    QCOMPARE(pair.edit->text(), QStringLiteral("100"));
}

void UpDownTest::arrowsNeverTakeTheFocus() {
    Pair pair(1, 511, 3);
    pair.window.show();
    pair.window.activateWindow();
    // hasFocus() is true only in the active window, so without this wait the check below could
    // fail for no fault of the buttons.
    QVERIFY(QTest::qWaitForWindowActive(&pair.window));
    pair.edit->setFocus();
    QTest::mouseClick(pair.upDown->upButton(), Qt::LeftButton);
    QVERIFY(pair.edit->hasFocus());
    // The step from 3 to 4 shows that the click really reached the button; a click that missed
    // would leave the focus alone too.
    QCOMPARE(pair.upDown->position(), 4);
}

QTEST_MAIN(UpDownTest)
#include "UpDownTest.moc"
