// Every control of the wizard that takes the focus, as Qt's accessibility interfaces give it to a
// screen reader: its role and a name made of the words beside it, the two channels' fields told
// apart; the up-downs as spin boxes with their value and range; no text on the screen changed.

#include "WindowTestSupport.h"
#include "app/audit/AuditListView.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/UpDown.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The controls of `root` that take the focus, as "role name" lines, in the tab chain's order.
QStringList FocusableControls(QWidget* root) {
    QStringList seen;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w->isWindow() || w->focusProxy() != nullptr) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        seen << QStringLiteral("%1 %2").arg(int(iface->role())).arg(iface->text(QAccessible::Name));
    }
    seen.sort();
    return seen;
}

QString Line(QAccessible::Role role, const char* name) {
    return QStringLiteral("%1 %2").arg(int(role)).arg(QLatin1String(name));
}

} // namespace

class AccessibleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QCOMPARE(VisibleTopLevels(), QStringList()); }

    void everyFocusableControlIsNamed_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("page 1") << 0
                                << QStringList{Line(QAccessible::EditableText, "Reader IP address"),
                                               Line(QAccessible::EditableText, "Host IP address"),
                                               Line(QAccessible::Button, "Continue")};
        QTest::newRow("page 2") << 1 << QStringList{Line(QAccessible::Button, "1. Version"),
                                                    Line(QAccessible::EditableText, "Version"),
                                                    Line(QAccessible::Button, "2. Get serial"),
                                                    Line(QAccessible::EditableText, "Get serial"),
                                                    Line(QAccessible::Button, "3. Setup RTC"),
                                                    Line(QAccessible::Button, "Continue")};
        QTest::newRow("page 3")
            << 2
            << QStringList{Line(QAccessible::CheckBox, "Channel is active, channel 1"),
                           Line(QAccessible::EditableText, "Tag memory time, channel 1"),
                           Line(QAccessible::EditableText, "Dumping, channel 1"),
                           Line(QAccessible::CheckBox, "Channel is active, channel 2"),
                           Line(QAccessible::EditableText, "Tag memory time, channel 2"),
                           Line(QAccessible::EditableText, "Dumping, channel 2"),
                           Line(QAccessible::Button, "Write settings"),
                           Line(QAccessible::Button, "Read settings"),
                           Line(QAccessible::Button, "Continue")};
        QTest::newRow("page 4") << 3
                                << QStringList{Line(QAccessible::Table, "Online audit"),
                                               Line(QAccessible::Button, "Clear"),
                                               Line(QAccessible::CheckBox, "Clear in reader"),
                                               Line(QAccessible::Button, "Finish")};
    }

    void everyFocusableControlIsNamed() {
        QFETCH(int, page);
        QFETCH(QStringList, expected);
        Wizard wizard;
        TfrmMain& w = wizard.window();
        expected.sort();
        QCOMPARE(FocusableControls(w.pgcPages->page(page)), expected);
        // The page control takes the focus too; it is named after the page shown.
        w.pgcPages->setActivePageIndex(page);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.pgcPages)->text(QAccessible::Name),
                 QStringLiteral("Step%1").arg(page + 1));
    }

    // The names leave every text on the screen as it was.
    void namesChangeNoText() {
        Wizard wizard;
        TfrmMain& w = wizard.window();
        QCOMPARE(w.Label2->text(), QStringLiteral("Reader IP address"));
        QCOMPARE(w.cbxChanActive1->text(), QStringLiteral("Channel is active"));
        QCOMPARE(w.cbxChanActive2->text(), QStringLiteral("Channel is active"));
        QCOMPARE(w.Label8->text(), QStringLiteral("Channel 1"));
        QCOMPARE(w.btnReadVersion->text(), QStringLiteral("1. Version"));
        QCOMPARE(w.edtMemTimeMon1->text(), QStringLiteral("3"));
        QVERIFY(w.udMemTime1->upButton()->text().isEmpty());
    }

    void upDownsReportValueAndRange_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("start");
        QTest::newRow("tag memory time 1") << "Tag memory time, channel 1" << 1 << 511 << 3;
        QTest::newRow("dumping 1") << "Dumping, channel 1" << 0 << 31 << 0;
        QTest::newRow("tag memory time 2") << "Tag memory time, channel 2" << 1 << 511 << 3;
        QTest::newRow("dumping 2") << "Dumping, channel 2" << 0 << 31 << 0;
    }

    void upDownsReportValueAndRange() {
        QFETCH(QString, name);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, start);
        Wizard wizard;
        UpDown* upDown = nullptr;
        for (UpDown* candidate : wizard.window().findChildren<UpDown*>()) {
            if (candidate->accessibleName() == name) {
                upDown = candidate;
            }
        }
        QVERIFY(upDown != nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(upDown);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->minimumValue().toInt(), low);
        QCOMPARE(value->maximumValue().toInt(), high);
        QCOMPARE(value->minimumStepSize().toInt(), 1);
        QCOMPARE(value->currentValue().toInt(), start);
        QCOMPARE(iface->text(QAccessible::Value), QString::number(start));
        // A number typed into the field is the value read; one outside the range is not.
        upDown->buddy()->setText(QString::number(high - 1));
        QCOMPARE(value->currentValue().toInt(), high - 1);
        upDown->buddy()->setText(QString::number(high + 1));
        QCOMPARE(value->currentValue().toInt(), high - 1);
        // Set through the interface, it stops at the ends as the arrows do, and the field shows it.
        value->setCurrentValue(high + 100);
        QCOMPARE(value->currentValue().toInt(), high);
        QCOMPARE(upDown->buddy()->text(), QString::number(high));
        value->setCurrentValue(low - 1);
        QCOMPARE(upDown->buddy()->text(), QString::number(low));
        // The arrows are named after the same field.
        QCOMPARE(QAccessible::queryAccessibleInterface(upDown->upButton())->text(QAccessible::Name),
                 name + QStringLiteral(", up"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(upDown->downButton())->text(QAccessible::Name),
            name + QStringLiteral(", down"));
    }
};

QTEST_MAIN(AccessibleWindowTest)
#include "AccessibleWindowTest.moc"
