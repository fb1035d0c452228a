/*
 * Plays focus changes on a two-page control and checks which enter and exit callbacks
 * PageFocusEvents makes. Each table row is a script of short text steps; events() runs it against
 * a fresh Wizard and compares the whole log, so a missing, doubled or misplaced callback fails the
 * row. A separate case makes an enter handler throw, and checks both the message box and the exit
 * that still follows. Both tests wait for their window to become active first, since focus is only
 * delivered to an active window.
 */
#include "app/toolkit/PageFocusEvents.h"
#include "app/toolkit/PageControl.h"
#include "tests/support/ModalAnswerer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

namespace {

// The wizard's shape: a page control (a tab stop itself) with page 0 holding a0 and a1 and page 1
// holding b0; each page's enter and exit events are written to a log.
struct Wizard {
    QWidget window;
    PageControl* pages;
    QWidget* a0;
    QWidget* a1;
    QWidget* b0;
    PageFocusEvents events;
    QStringList log;

    // Members are built in the order declared, so window already exists when it is passed as the
    // parent of pages.
    Wizard() : pages(new PageControl(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pages);
        auto* page0 = new QWidget;
        a0 = new QLineEdit(page0);
        a1 = new QPushButton(page0);
        // The page has no layout, so without the move the button would lie on top of the edit at
        // (0, 0).
        a1->move(0, 40);
        auto* page1 = new QWidget;
        b0 = new QLineEdit(page1);
        pages->addPage(page0, QStringLiteral("Step1"));
        pages->addPage(page1, QStringLiteral("Step2"));
        for (int p = 0; p < 2; ++p) {
            // p is captured by value, so each pair of handlers keeps its own page number after the
            // loop has moved on.
            events.watch(
                pages->page(p), [this, p] { log << QStringLiteral("enter %1").arg(p); },
                [this, p] { log << QStringLiteral("exit %1").arg(p); });
        }
    }

    QWidget* byName(const QString& name) {
        if (name == "a0")
            return a0;
        if (name == "a1")
            return a1;
        if (name == "b0")
            return b0;
        // Every other name ends here, "pages" among them, so a misspelt control in a row quietly
        // means the page control.
        return pages;
    }
};

} // namespace

class PageFocusEventsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs events() once for each row it added.
    void events_data();
    void events();
    void handlerErrorGoesToTheErrorBox();
};

void PageFocusEventsTest::events_data() {
    // Steps: "focus X" (X = a0, a1, b0 or pages), "tab", "page N", "other window", "back".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("into the page") << QStringList{"focus a0"} << QStringList{"enter 0"};
    QTest::newRow("within the page")
        << QStringList{"focus a0", "focus a1"} << QStringList{"enter 0"};
    QTest::newRow("out to the page control")
        << QStringList{"focus a0", "focus pages"} << QStringList{"enter 0", "exit 0"};
    QTest::newRow("back in") << QStringList{"focus a0", "focus pages", "focus a1"}
                             << QStringList{"enter 0", "exit 0", "enter 0"};
    // The tab order wraps: after a1 comes the page control itself, which lies outside page 0. b0
    // is skipped because its page is hidden.
    QTest::newRow("tab from the last control leaves the page")
        << QStringList{"focus a1", "tab"} << QStringList{"enter 0", "exit 0"};
    QTest::newRow("tab again comes back")
        << QStringList{"focus a1", "tab", "tab"} << QStringList{"enter 0", "exit 0", "enter 0"};
    // The order counts: page 0 reports its exit before page 1 reports its enter.
    QTest::newRow("page change") << QStringList{"focus a1", "page 1"}
                                 << QStringList{"enter 0", "exit 0", "enter 1"};
    QTest::newRow("page change without the focus in the page")
        << QStringList{"page 1"} << QStringList{};
    // Losing the window's activation is not an exit, so the later move to a1 is still a move
    // within page 0 and adds nothing.
    QTest::newRow("another window takes the focus and gives it back")
        << QStringList{"focus a0", "other window", "back", "focus a1"} << QStringList{"enter 0"};
}

void PageFocusEventsTest::events() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    Wizard w;
    QWidget other;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.pages->setFocus();
    QVERIFY(w.pages->hasFocus());
    // Showing the window may have put the focus in a page already; every script starts from the
    // page control with an empty log.
    w.log.clear();
    for (const QString& step : steps) {
        if (step.startsWith("focus ")) {
            w.byName(step.mid(6))->setFocus(Qt::OtherFocusReason);
        } else if (step == "tab") {
            // The key goes to whatever holds the focus at that moment, so a second "tab" carries
            // on from where the first one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (step.startsWith("page ")) {
            w.pages->setActivePageIndex(step.mid(5).toInt());
        } else if (step == "other window") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (step == "back") {
            w.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
        } else {
            // A mistyped step must stop the row, or a row that expects few events could pass
            // without doing its work.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(w.log, log);
}

void PageFocusEventsTest::handlerErrorGoesToTheErrorBox() {
    QWidget window;
    // Created first, so that the window's first focus lands outside the page.
    auto* outside = new QLineEdit(&window);
    auto* page = new QWidget(&window);
    page->move(0, 60);
    auto* inside = new QLineEdit(page);
    PageFocusEvents events;
    int exits = 0;
    events.watch(
        page, [] { throw std::runtime_error("Cannot read settings"); }, [&] { ++exits; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    ModalAnswerer modals;
    // The box opens while setFocus() below is still running, so its answer has to be arranged
    // beforehand.
    modals.expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
    inside->setFocus();
    QCOMPARE(int(modals.seen().size()), 1);
    // The box ends the message with a full stop that the thrown text does not have.
    QCOMPARE(modals.seen().front().text, QStringLiteral("Cannot read settings."));
    // The page was entered all the same, and leaving it gives one exit.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QCOMPARE(exits, 1);
}

QTEST_MAIN(PageFocusEventsTest)
#include "PageFocusEventsTest.moc"
