/*
 * Checks that Escape clicks a bound button only while the button's page is current and the button
 * is enabled. Each data row names a page, the widget that has the focus, the enabled state and the
 * clicks one key press should bring. For each row the test builds a fresh Wizard, whose
 * constructor binds the key and counts clicks through the button's own signal, then presses Escape
 * twice. The window must be active before the focus is set, or hasFocus stays false.
 */
#include "app/toolkit/CancelKey.h"
#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/PageControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Page 0 holds an edit and an address field; page 1 holds an edit and the cancel button.
struct Wizard {
    // Declared first, so it is already built when the constructor hands it to the page control as
    // parent.
    QWidget window;
    PageControl* pages;
    QLineEdit* e0;
    MaskedAddressEdit* m0;
    QLineEdit* e1;
    QPushButton* clear;
    int clicks = 0;

    Wizard() : pages(new PageControl(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pages);
        auto* page0 = new QWidget;
        e0 = new QLineEdit(page0);
        m0 = new MaskedAddressEdit(page0);
        m0->move(0, 40);
        auto* page1 = new QWidget;
        e1 = new QLineEdit(page1);
        clear = new QPushButton(QStringLiteral("Clear"), page1);
        // The page has no layout, so the button is moved down by hand to keep it off the edit.
        clear->move(0, 40);
        pages->addPage(page0, QStringLiteral("Step1"));
        pages->addPage(page1, QStringLiteral("Step2"));
        BindCancelKey(clear, page1);
        QObject::connect(clear, &QPushButton::clicked, [this] { ++clicks; });
    }

    // A name not listed here yields the page control; the rows use "pages" for that.
    QWidget* byName(const QString& name) {
        if (name == "e0")
            return e0;
        if (name == "m0")
            return m0;
        if (name == "e1")
            return e1;
        if (name == "clear")
            return clear;
        return pages;
    }
};

} // namespace

class CancelKeyTest : public QObject {
    Q_OBJECT

private slots:
    void escPressesTheButtonOnlyWhileItsPageIsShown_data();
    void escPressesTheButtonOnlyWhileItsPageIsShown();
};

void CancelKeyTest::escPressesTheButtonOnlyWhileItsPageIsShown_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("page shown, focus on an edit") << 1 << "e1" << true << 1;
    QTest::newRow("page shown, focus on the button") << 1 << "clear" << true << 1;
    QTest::newRow("page shown, focus on the page control") << 1 << "pages" << true << 1;
    QTest::newRow("page shown, button disabled") << 1 << "e1" << false << 0;
    QTest::newRow("other page, focus on an edit") << 0 << "e0" << true << 0;
    // The address field handles Escape itself, so it gets its own row.
    QTest::newRow("other page, address field") << 0 << "m0" << true << 0;
    QTest::newRow("other page, focus on the page control") << 0 << "pages" << true << 0;
}

void CancelKeyTest::escPressesTheButtonOnlyWhileItsPageIsShown() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    Wizard w;
    w.pages->setActivePageIndex(page);
    w.clear->setEnabled(enabled);
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QWidget* target = w.byName(focus);
    target->setFocus();
    QVERIFY(target->hasFocus());

    QTest::keyClick(target, Qt::Key_Escape);
    // At once: no animated click that lands later.
    QCOMPARE(w.clicks, clicks);
    // The second press shows that the first did not use up the binding: 1 click becomes 2, and 0
    // stays 0.
    QTest::keyClick(target, Qt::Key_Escape);
    QCOMPARE(w.clicks, 2 * clicks);
}

QTEST_MAIN(CancelKeyTest)
#include "CancelKeyTest.moc"
