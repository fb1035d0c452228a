// The wizard's shell: pages without tabs, forward-only navigation, the status line, closing.
#include "WindowTestSupport.h"

#include "AuditListView.h"
#include "MaskedAddressEdit.h"
#include "PageControl.h"
#include "PanelStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void window();
    void pageKeysDoNothing_data();
    void pageKeysDoNothing();
    void statusText_data();
    void statusText();
    void statusProcessesPendingEventsButNotIdle();
    void pagesGoForwardWithTheFocus();
    void tabOrder_data();
    void tabOrder();
    void escOnEachPage_data();
    void escOnEachPage();
    void closing_data();
    void closing();
};

namespace {

// Walks the wizard to the given page (0 to 3) the way a user does, with the fake succeeding.
void GoToPage(Wizard& wizard, int page) {
    if (page == 0) {
        wizard.open();
        return;
    }
    wizard.openConnected();
    if (page == 1)
        return;
    wizard.completeIdentity();
    QTest::mouseClick(wizard.window().btnGoStep3, Qt::LeftButton);
    if (page == 2)
        return;
    QTest::mouseClick(wizard.window().btnGoStep4, Qt::LeftButton);
}

} // namespace

void ShellTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

void ShellTest::window() {
    Wizard wizard;
    TfrmMain& window = wizard.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Zelkor SDK Demo"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.pgcPages->pageCount(), 4);
    const QWidget* pages[] = {window.tbsStep1, window.tbsStep2, window.tbsStep3, window.tnsStep4};
    for (int index = 0; index < 4; ++index)
        QCOMPARE(window.pgcPages->page(index), pages[index]);
    QVERIFY(!window.btnGoStep3->isEnabled());
    QCOMPARE(window.lblSettingDateTime->text(), QStringLiteral("_____"));
    QCOMPARE(window.edtIP->maskedText(), QStringLiteral("192.168.0  .199"));
    QCOMPARE(window.edtSrv->maskedText(), QStringLiteral("192.168.0  . 72"));
}

void ShellTest::pageKeysDoNothing_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    for (int page : {0, 1}) {
        const QByteArray where = "page " + QByteArray::number(page + 1) + ", ";
        QTest::newRow(where + "Ctrl+Tab") << page << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        QTest::newRow(where + "Ctrl+Shift+Tab")
            << page << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow(where + "Ctrl+PgDown")
            << page << int(Qt::Key_PageDown) << int(Qt::ControlModifier);
    }
}

void ShellTest::pageKeysDoNothing() {
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Wizard wizard;
    GoToPage(wizard, page);
    PageControl* pages = wizard.window().pgcPages;
    for (int index = 0; index < pages->pageCount(); ++index)
        QVERIFY(!pages->isTabVisible(index));
    for (QWidget* target : {QApplication::focusWidget(), static_cast<QWidget*>(pages)}) {
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pages->activePageIndex(), page);
    }
}

void ShellTest::statusText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << QStringLiteral("Status: OK");
    QTest::newRow("5") << 5 << QStringLiteral("Status: Interface error");
    QTest::newRow("6") << 6 << QStringLiteral("Status: No valid data");
    QTest::newRow("7") << 7 << QStringLiteral("Status: UNKNOWN");
    QTest::newRow("65535") << 65535 << QStringLiteral("Status: UNKNOWN");
}

void ShellTest::statusText() {
    QFETCH(int, code);
    QFETCH(QString, text);

    Wizard wizard;
    wizard.open();
    const ResultCode returned =
        TfrmMainTestAccess::ShowStatus(wizard.window(), static_cast<ResultCode>(code));
    QCOMPARE(int(returned), code);
    QCOMPARE(wizard.window().sbrStatus->panelText(1), text);
    QCOMPARE(wizard.window().sbrStatus->panelText(0), QString());
}

void ShellTest::statusProcessesPendingEventsButNotIdle() {
    Wizard wizard;
    wizard.open();
    int idleCalls = 0;
    wizard.idle().setHandler([&idleCalls](QObject*, bool&) { ++idleCalls; });
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &wizard.window(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);

    TfrmMainTestAccess::ShowStatus(wizard.window(), 0);

    QVERIFY(queuedRan);
    QCOMPARE(idleCalls, 0);
    wizard.idle().setHandler({});
}

void ShellTest::pagesGoForwardWithTheFocus() {
    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    QSignalSpy pageChanges(window.pgcPages, &QStackedWidget::currentChanged);

    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window.btnReadVersion);
    wizard.completeIdentity();
    QTest::mouseClick(window.btnGoStep3, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window.btnGoStep4);
    QTest::mouseClick(window.btnGoStep4, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window.btnFinish);

    QList<int> visited;
    for (const QList<QVariant>& change : pageChanges)
        visited << change.at(0).toInt();
    QCOMPARE(visited, QList<int>({1, 2, 3}));
    wizard.window().close();
}

void ShellTest::tabOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("continueEnabled");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("page 1") << 0 << false
                            << QStringList{"edtIP", "edtSrv", "btnDoStep1", "pgcPages"};
    QTest::newRow("page 2, Continue disabled")
        << 1 << false << QStringList{"btnReadVersion", "btnSetupRtc",     "edtReaderVersion",
                                     "btnReadSerial",  "edtReaderSerial", "pgcPages"};
    QTest::newRow("page 2, Continue enabled")
        << 1 << true
        << QStringList{"btnReadVersion", "btnSetupRtc",     "btnGoStep3", "edtReaderVersion",
                       "btnReadSerial",  "edtReaderSerial", "pgcPages"};
    QTest::newRow("page 3") << 2 << false
                            << QStringList{"btnGoStep4",    "cbxChanActive1",   "edtMemTimeMon1",
                                           "edtDumpinMon1", "cbxChanActive2",   "edtMemTimeMon2",
                                           "edtDumpinMon2", "btnWriteSettings", "btnReadSettings",
                                           "pgcPages"};
    QTest::newRow("page 4") << 3 << false
                            << QStringList{"btnFinish", "cbxClearReaderTransactions",
                                           "btnClearAudit", "pgcPages"};
}

void ShellTest::tabOrder() {
    QFETCH(int, page);
    QFETCH(bool, continueEnabled);
    QFETCH(QStringList, order);

    Wizard wizard;
    GoToPage(wizard, page);
    TfrmMain& window = wizard.window();
    if (continueEnabled)
        wizard.completeIdentity();
    auto* first = window.findChild<QWidget*>(order.first());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);

    for (const QString& next : order.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    QCOMPARE(window.pgcPages->activePageIndex(), page);
}

// Esc presses "Clear" while the audit page is shown, wherever the focus is, and no button on the
// other pages. With the focus on the page control polling is off, and a clear leaves it off.
void ShellTest::escOnEachPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("calls"); // polls left out
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("pollingAfter");

    const QStringList none;
    const QStringList cleared{QStringLiteral("ClearTransactions")};
    QTest::newRow("page 1") << 0 << "btnDoStep1" << none << 1 << false;
    QTest::newRow("page 2") << 1 << "btnReadVersion" << none << 1 << false;
    QTest::newRow("page 3") << 2 << "btnReadSettings" << none << 1 << false;
    QTest::newRow("page 4, a button") << 3 << "btnFinish" << cleared << 0 << true;
    QTest::newRow("page 4, the check box")
        << 3 << "cbxClearReaderTransactions" << cleared << 0 << true;
    QTest::newRow("page 4, the page control") << 3 << "pgcPages" << cleared << 0 << false;
}

void ShellTest::escOnEachPage() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QStringList, calls);
    QFETCH(int, rows);
    QFETCH(bool, pollingAfter);

    Wizard wizard;
    TfrmMain& window = wizard.window();
    GoToPage(wizard, page);
    QCOMPARE(window.pgcPages->activePageIndex(), page);
    // A button of the page, or the page control; an edit would keep Esc for itself.
    auto* target = window.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    window.lvAudit->prependTransaction(TransactionRecord{});
    window.cbxClearReaderTransactions->setChecked(true);
    fake::ClearCalls();

    QTest::keyClick(target, Qt::Key_Escape);
    const int pollsBefore = fake::CountOf("AskTransaction");
    SpinIdlePasses(3);

    QStringList made;
    for (const std::string& name : fake::CallNames())
        if (name != "AskTransaction")
            made << QString::fromStdString(name);
    QCOMPARE(made, calls);
    QCOMPARE(window.lvAudit->model()->rowCount(), rows);
    QCOMPARE(fake::CountOf("AskTransaction") > pollsBefore, pollingAfter);
    QCOMPARE(window.pgcPages->activePageIndex(), page);
}

void ShellTest::closing_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("failedConnect");
    QTest::addColumn<bool>("byFinish");
    QTest::addColumn<QStringList>("lastCalls");

    const QStringList asked{QStringLiteral("DllStarted")};
    const QStringList stopped{QStringLiteral("DllStarted"), QStringLiteral("DllStop")};
    QTest::newRow("page 1, before a connect") << 0 << false << false << asked;
    QTest::newRow("page 1, after a failed connect") << 0 << true << false << asked;
    QTest::newRow("page 2, close box") << 1 << false << false << stopped;
    QTest::newRow("page 4, close box") << 3 << false << false << stopped;
    QTest::newRow("page 4, Finish") << 3 << false << true << stopped;
}

void ShellTest::closing() {
    QFETCH(int, page);
    QFETCH(bool, failedConnect);
    QFETCH(bool, byFinish);
    QFETCH(QStringList, lastCalls);

    Wizard wizard;
    TfrmMain& window = wizard.window();
    GoToPage(wizard, page);
    if (page == 0) {
        if (failedConnect) {
            fake::SetResult("DllStarted", 0);
            QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);
            QCOMPARE(wizard.status(), QStringLiteral("Status: Interface error"));
        }
    }
    fake::ClearCalls();

    if (byFinish)
        QTest::mouseClick(window.btnFinish, Qt::LeftButton);
    else
        QVERIFY(window.close()); // as the window system's close box does

    QVERIFY(!window.isVisible());
    QStringList calls;
    for (const std::string& name : fake::CallNames())
        calls << QString::fromStdString(name);
    // The audit page may still poll once while the window goes; only the closing calls count.
    calls.removeAll(QStringLiteral("AskTransaction"));
    QCOMPARE(calls, lastCalls);
}

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
