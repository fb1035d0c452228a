/*
 * Checks a page control driven by index: the order of its pages, the hiding of its tabs, and where
 * the focus goes when the page changes. Each test builds a Wizard, whose controls are looked up by
 * object name. Tests that look at the focus show the window and wait for it to become active
 * first, because Qt reports no focus widget for an inactive window. A page change moves the focus
 * to the new page's first enabled control in tab order, but only if the focus was inside the
 * pages.
 */
#include "app/toolkit/PageControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window of three pages: a0, a1, a2 on page 0, b0, b1, b2 on page 1, c0 on page 2, and an
// edit outside the pages.
struct Wizard {
    QWidget window;
    QLineEdit* outside;
    PageControl* pages;

    Wizard() : outside(new QLineEdit(&window)), pages(new PageControl(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(outside);
        layout->addWidget(pages);
        const QStringList prefixes{"a", "b", "c"};
        for (int p = 0; p < 3; ++p) {
            // Created without a parent; adding it to the page control brings it into the window's
            // tree, where control() can find its children.
            auto* page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            // The third page gets a single control, the others three.
            for (int i = 0; i < (p == 2 ? 1 : 3); ++i) {
                // Even numbers are edits and odd ones buttons, so b0 and b2 are edits and b1 is a
                // button. The casts give both branches one type, as the two classes do not convert
                // to each other.
                QWidget* w = i % 2 ? static_cast<QWidget*>(new QPushButton(page))
                                   : static_cast<QWidget*>(new QLineEdit(page));
                w->setObjectName(prefixes[p] + QString::number(i));
                pageLayout->addWidget(w);
            }
            // Adding a page must return its index, counted from 0, while captions count from 1:
            // page 1 is "Step2".
            QCOMPARE(pages->addPage(page, QStringLiteral("Step%1").arg(p + 1)), p);
        }
    }

    // The search goes through all levels and includes pages not shown; an unknown name gives null.
    QWidget* control(const QString& name) const { return window.findChild<QWidget*>(name); }

    bool showActive() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class PageControlTest : public QObject {
    Q_OBJECT

private slots:
    void pagesInOrder();
    void hiddenTabsKeepThePage();
    void ctrlTabDoesNothing_data();
    void ctrlTabDoesNothing();
    void newPageGetsItsFirstControl_data();
    void newPageGetsItsFirstControl();
    void focusElsewhereStaysWhereItIs();
};

void PageControlTest::pagesInOrder() {
    Wizard w;
    QCOMPARE(w.pages->pageCount(), 3);
    QCOMPARE(w.pages->pageCaption(1), QStringLiteral("Step2"));
    QVERIFY(w.pages->page(1)->isAncestorOf(w.control("b0")));
    // An index just past the last page gives null.
    QCOMPARE(w.pages->page(3), nullptr);
    QCOMPARE(w.pages->activePageIndex(), 0);
}

void PageControlTest::hiddenTabsKeepThePage() {
    Wizard w;
    w.pages->setActivePageIndex(2);
    // Hides every tab, that of the current page included; none of this may change the page.
    for (int i = 0; i < w.pages->pageCount(); ++i) {
        QVERIFY(w.pages->isTabVisible(i));
        w.pages->setTabVisible(i, false);
        QVERIFY(!w.pages->isTabVisible(i));
    }
    QCOMPARE(w.pages->activePageIndex(), 2);
    // Pages must still be switchable from code once no tab is visible.
    w.pages->setActivePageIndex(0);
    QCOMPARE(w.pages->activePageIndex(), 0);
    // The index and the widget on display are checked separately, since both have to follow the
    // change.
    QCOMPARE(w.pages->currentWidget(), w.pages->page(0));
}

// Keys and modifiers are kept as plain int, a type test columns take as it is, and are cast back
// when sent.
void PageControlTest::ctrlTabDoesNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab on an edit") << "a0" << int(Qt::Key_Tab) << ctrl;
    // With Shift held, Qt reports the Tab key as Backtab, so that is the key to send.
    QTest::newRow("Ctrl+Shift+Tab on an edit") << "a0" << int(Qt::Key_Backtab) << ctrlShift;
    QTest::newRow("Ctrl+Tab on a button") << "a1" << int(Qt::Key_Tab) << ctrl;
    QTest::newRow("Ctrl+Shift+Tab on a button") << "a1" << int(Qt::Key_Backtab) << ctrlShift;
    QTest::newRow("Ctrl+Tab on the page control") << "" << int(Qt::Key_Tab) << ctrl;
    QTest::newRow("Ctrl+Shift+Tab on the page control") << "" << int(Qt::Key_Backtab) << ctrlShift;
}

void PageControlTest::ctrlTabDoesNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Wizard w;
    for (int i = 0; i < w.pages->pageCount(); ++i)
        w.pages->setTabVisible(i, false);
    QVERIFY(w.showActive());
    // An empty name in the row stands for the page control itself.
    QWidget* target = focus.isEmpty() ? w.pages : w.control(focus);
    target->setFocus();
    QVERIFY(target->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.pages->activePageIndex(), 0);
    QCOMPARE(w.pages->currentWidget(), w.pages->page(0));
}

// In each row the last focused control differs from the expected one, so giving the old focus back
// would fail the test.
void PageControlTest::newPageGetsItsFirstControl_data() {
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("lastFocused");
    QTest::addColumn<QString>("first");
    QTest::newRow("creation order") << QStringList{"b0", "b1", "b2"} << ""
                                    << "b2"
                                    << "b0";
    QTest::newRow("last created first") << QStringList{"b2", "b0", "b1"} << ""
                                        << "b0"
                                        << "b2";
    QTest::newRow("button first") << QStringList{"b1", "b2", "b0"} << ""
                                  << "b2"
                                  << "b1";
    // b2 leads the tab order but is disabled, so the next in line, b0, is expected.
    QTest::newRow("first disabled") << QStringList{"b2", "b0", "b1"} << "b2"
                                    << "b1"
                                    << "b0";
}

// Qt would give the page back its last focused control; the first in tab order must win.
void PageControlTest::newPageGetsItsFirstControl() {
    QFETCH(QStringList, tabOrder);
    QFETCH(QString, disabled);
    QFETCH(QString, lastFocused);
    QFETCH(QString, first);
    Wizard w;
    // Each call puts its second widget right after its first, so two linked calls order all three:
    // b2 before b0, then b0 before b1.
    QWidget::setTabOrder(w.control(tabOrder[0]), w.control(tabOrder[1]));
    QWidget::setTabOrder(w.control(tabOrder[1]), w.control(tabOrder[2]));
    if (!disabled.isEmpty())
        w.control(disabled)->setEnabled(false);
    w.pages->setActivePageIndex(1);
    QVERIFY(w.showActive());
    // Makes this the control page 1 had focused last, before the test leaves it.
    w.control(lastFocused)->setFocus();
    w.pages->setActivePageIndex(0);
    // Leaving page 1 moves the focus as well: page 0 has not been focused yet and gets its own
    // first control.
    QCOMPARE(QApplication::focusWidget(), w.control("a0"));

    w.pages->setActivePageIndex(1);
    QCOMPARE(w.pages->activePageIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), w.control(first));
    // The static lookup must name the same control that really received the focus.
    QCOMPARE(PageControl::firstTabControl(w.pages->page(1)), w.control(first));
}

// The focus starts outside the pages, so the page changes while the edit keeps the focus.
void PageControlTest::focusElsewhereStaysWhereItIs() {
    Wizard w;
    QVERIFY(w.showActive());
    w.outside->setFocus();
    w.pages->setActivePageIndex(1);
    QCOMPARE(w.pages->activePageIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), w.outside);
}

QTEST_MAIN(PageControlTest)
#include "PageControlTest.moc"
