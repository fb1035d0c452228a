#include "app/toolkit/PanelStatusBar.h"
#include "app/toolkit/Px.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

class PanelStatusBarTest : public QObject {
    Q_OBJECT

private slots:
    void designPixels_data();
    void designPixels();
    void longTextFillsTheSecondPanel_data();
    void longTextFillsTheSecondPanel();
};

void PanelStatusBarTest::designPixels_data() {
    QTest::addColumn<int>("design");
    QTest::addColumn<int>("logical");
    QTest::newRow("first panel") << 250 << 200;
    QTest::newRow("window width") << 672 << 538; // 537.6
    QTest::newRow("bar height") << 19 << 15;     // 15.2
    QTest::newRow("rounds down") << 13 << 10;    // 10.4
    QTest::newRow("edit width") << 151 << 121;   // 120.8, rounds up
    QTest::newRow("zero") << 0 << 0;
}

void PanelStatusBarTest::designPixels() {
    QFETCH(int, design);
    QFETCH(int, logical);
    QCOMPARE(Px(design), logical);
}

void PanelStatusBarTest::longTextFillsTheSecondPanel_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("status") << "Status: OK";
    QTest::newRow("long") << QString("Status: ") + QString(400, QChar(u'W'));
}

// The bar in a window of fixed size, as at the bottom of the wizard.
void PanelStatusBarTest::longTextFillsTheSecondPanel() {
    QFETCH(QString, text);
    QWidget window;
    auto* bar = new PanelStatusBar(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(bar);
    window.setFixedSize(Px(672), Px(348));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bar->setPanelText(1, text);
    QCoreApplication::processEvents();

    QCOMPARE(bar->panelText(1), text);
    QCOMPARE(bar->panelText(0), QString());
    QLabel* first = bar->panel(0);
    QLabel* second = bar->panel(1);
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());
    QCOMPARE(first->width(), Px(250));
    // The first panel from the left edge, the second from its end to the right edge of the bar,
    // whatever its text; the window did not grow.
    QCOMPARE(first->geometry().left(), 0);
    QCOMPARE(second->geometry().left(), Px(250));
    QCOMPARE(second->geometry().right(), bar->width() - 1);
    QCOMPARE(window.width(), Px(672));
    // Nor would it in a window that could grow: the text does not widen the bar.
    QVERIFY(bar->minimumSizeHint().width() <= Px(672));
    QCOMPARE(bar->width(), Px(672));
}

QTEST_MAIN(PanelStatusBarTest)
#include "PanelStatusBarTest.moc"
