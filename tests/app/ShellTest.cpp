// The wizard's shell: pages without tabs, forward-only navigation, the status line, closing.
#include "WindowTestSupport.h"

#include "app/audit/AuditListView.h"
#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/PanelStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// Drives the wizard with real key presses, clicks and close requests, and compares the page, the
// focus, the status line and the library calls recorded by a fake with what is expected. The data
// slots give the rows, one run of the matching test for each. The tests that compare library calls
// first walk to a page with GoToPage, then clear the record, act, spin idle passes and read the
// record back. That order matters: calls made on the way would otherwise count as results, and
// late calls would be missed. The last tests depend on the status display processing pending
// events, which lets a close arrive in the middle of a step.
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
    void closingInsideAStep_data();
    void closingInsideAStep();
};

namespace {

// Walks the wizard to the given page (0 to 3) the way a user does, with the fake succeeding.
void GoToPage(Wizard& wizard, int page) {
    // The first page needs no connection, so the window is only opened; the later pages start from
    // a connected wizard.
    if (page == 0) {
        wizard.open();
        return;
    }
    wizard.openConnected();
    if (page == 1)
        return;
    // "Continue" on the second page is disabled until the identity is complete, and a click on a
    // disabled button would leave the wizard where it is.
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
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.pgcPages->pageCount(), 4);
    const QWidget* pages[] = {window.tbsStep1, window.tbsStep2, window.tbsStep3, window.tnsStep4};
    for (int index = 0; index < 4; ++index)
        QCOMPARE(window.pgcPages->page(index), pages[index]);
    QVERIFY(!window.btnGoStep3->isEnabled());
    QCOMPARE(window.lblSettingDateTime->text(), QStringLiteral("_____"));
    // The masked text keeps three places for each group and fills the unused ones with blanks: "0"
    // is followed by two, and the "72" of the other address has one before it.
    QCOMPARE(window.edtIP->maskedText(), QStringLiteral("192.168.0  .199"));
    QCOMPARE(window.edtSrv->maskedText(), QStringLiteral("192.168.0  . 72"));
}

void ShellTest::pageKeysDoNothing_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    // Four pages with three key combinations each give twelve rows.
    for (int page : {0, 1, 2, 3}) {
        const QByteArray where = "page " + QByteArray::number(page + 1) + ", ";
        QTest::newRow(where + "Ctrl+Tab") << page << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        // Qt reports Tab with Shift as Key_Backtab, so sending Key_Tab with a Shift modifier would
        // not be the key press a user makes.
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
    // With a tab showing, a click could jump to any page and pass by the steps in between.
    for (int index = 0; index < pages->pageCount(); ++index)
        QVERIFY(!pages->isTabVisible(index));
    // A focused control may use up a key before the page control sees it, so the key also goes to
    // the page control directly. The list is built before the first key is sent, so a moved focus
    // does not change the second target.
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
    // Codes past the known ones share one text: 7 is the first of them, and 65535 is the largest
    // 16-bit value.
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
    // The code comes back unchanged even when its text is "UNKNOWN", so a caller can show a result
    // and still act on the number.
    QCOMPARE(int(returned), code);
    QCOMPARE(wizard.window().sbrStatus->panelText(1), text);
    QCOMPARE(wizard.window().sbrStatus->panelText(0), QString());
}

void ShellTest::statusProcessesPendingEventsButNotIdle() {
    Wizard wizard;
    wizard.open();
    int idleCalls = 0;
    // Installed after the window is open, so the count covers the status display and not the
    // opening.
    wizard.idle().setHandler([&idleCalls](QObject*, bool&) { ++idleCalls; });
    bool queuedRan = false;
    // A queued call to an object of the same thread waits until events are processed. The test
    // processes none itself before the check, so the flag can only be set from within ShowStatus.
    QMetaObject::invokeMethod(
        &wizard.window(), [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);

    TfrmMainTestAccess::ShowStatus(wizard.window(), 0);

    QVERIFY(queuedRan);
    // An idle pass here would let background work such as polling start in the middle of a step
    // that is showing its status.
    QCOMPARE(idleCalls, 0);
    // The handler refers to idleCalls, which is destroyed before the wizard because it was
    // declared later, so it has to be taken out first.
    wizard.idle().setHandler({});
}

void ShellTest::pagesGoForwardWithTheFocus() {
    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    // Connected once the window is open, so the list starts with the first move away from page 0.
    QSignalSpy pageChanges(window.pgcPages, &QStackedWidget::currentChanged);

    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);
    // The focus lands on the button to press next, so the user can go on by keyboard alone.
    QCOMPARE(QApplication::focusWidget(), window.btnReadVersion);
    wizard.completeIdentity();
    QTest::mouseClick(window.btnGoStep3, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window.btnGoStep4);
    QTest::mouseClick(window.btnGoStep4, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window.btnFinish);

    QList<int> visited;
    for (const QList<QVariant>& change : pageChanges)
        visited << change.at(0).toInt();
    // The exact list also rules out a detour: a step back or a page shown twice on the way would
    // add an entry.
    QCOMPARE(visited, QList<int>({1, 2, 3}));
    wizard.window().close();
}

void ShellTest::tabOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("continueEnabled");
    QTest::addColumn<QStringList>("order");

    // The first name is where the focus is put; each further name is where one more Tab must lead.
    QTest::newRow("page 1") << 0 << false
                            << QStringList{"edtIP", "edtSrv", "btnDoStep1", "pgcPages"};
    QTest::newRow("page 2, Continue disabled")
        << 1 << false << QStringList{"btnReadVersion", "btnSetupRtc",     "edtReaderVersion",
                                     "btnReadSerial",  "edtReaderSerial", "pgcPages"};
    // Tab skips disabled controls, so "btnGoStep3" appears between "btnSetupRtc" and
    // "edtReaderVersion" only in this row.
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
    // GoToPage stops on the second page before completing the identity, so the row that wants
    // "Continue" enabled does it here.
    if (continueEnabled)
        wizard.completeIdentity();
    auto* first = window.findChild<QWidget*>(order.first());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);

    for (const QString& next : order.mid(1)) {
        // Sent to whatever has the focus now, so each step starts where the last one ended and the
        // first wrong stop fails the row.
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
    // One record is in the list before the key press: 1 means it was left alone, 0 that the list
    // was cleared.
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
    // The same clear as from a button, but with no polls afterwards, because the focus stays on
    // the page control.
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
    // The list can be filled whichever page is showing, so the first three pages also have
    // something that a stray clear would remove.
    window.lvAudit->prependTransaction(TransactionRecord{});
    // Ticked so that a clear goes on to the reader and leaves a ClearTransactions call in the
    // record.
    window.cbxClearReaderTransactions->setChecked(true);
    fake::ClearCalls();

    QTest::keyClick(target, Qt::Key_Escape);
    // Taken after the key press, so the comparison below counts only polls made during the idle
    // passes, which tells whether polling is still on once the clear is done.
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
    QTest::addColumn<QStringList>("ways"); // one after the other, see CloseBy
    QTest::addColumn<QStringList>("calls");

    // Closing first asks whether the library is running and stops it only then. Before a connect,
    // or after a failed one, the question is therefore the only call.
    const QStringList asked{QStringLiteral("DllStarted")};
    const QStringList stopped{QStringLiteral("DllStarted"), QStringLiteral("DllStop")};
    const QStringList box{QStringLiteral("close box")};
    QTest::newRow("page 1, before a connect") << 0 << false << box << asked;
    QTest::newRow("page 1, after a failed connect") << 0 << true << box << asked;
    QTest::newRow("page 2, close box") << 1 << false << box << stopped;
    QTest::newRow("page 3, close box") << 2 << false << box << stopped;
    QTest::newRow("page 3, close()") << 2 << false << QStringList{"close()"} << stopped;
    QTest::newRow("page 4, close box") << 3 << false << box << stopped;
    QTest::newRow("page 4, close()") << 3 << false << QStringList{"close()"} << stopped;
    QTest::newRow("page 4, Finish") << 3 << false << QStringList{"Finish"} << stopped;
    // The second close meets a window that has already ended and must not add another DllStop.
    QTest::newRow("page 4, Finish, then close()")
        << 3 << false << QStringList{"Finish", "close()"} << stopped;
}

namespace {

// "close box": the window system's request, as the close box and Alt+F4 send it; "close()": the
// program's own; "Finish": the button.
void CloseBy(TfrmMain& window, const QString& way) {
    // Any other word falls through to the window system's way, so a new way in a table needs its
    // own branch here.
    if (way == QLatin1String("Finish")) {
        QTest::mouseClick(window.btnFinish, Qt::LeftButton);
    } else if (way == QLatin1String("close()")) {
        window.close();
    } else {
        // The native window exists only once the widget has been created on screen; without it
        // there is nothing to send the request to.
        QVERIFY(window.windowHandle());
        window.windowHandle()->close();
    }
}

} // namespace

// The library's last call is DllStop, once, however the window ends; the loop going idle after
// the window has gone reaches the library no more.
void ShellTest::closing() {
    QFETCH(int, page);
    QFETCH(bool, failedConnect);
    QFETCH(QStringList, ways);
    QFETCH(QStringList, calls);

    Wizard wizard;
    TfrmMain& window = wizard.window();
    GoToPage(wizard, page);
    if (failedConnect) {
        // The answer 0 makes the connect fail, so the wizard stays on the first page with nothing
        // to stop.
        fake::SetResult("DllStarted", 0);
        QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);
        QCOMPARE(wizard.status(), QStringLiteral("Status: Interface error"));
    }
    if (page == 3)
        QVERIFY(SpinUntil([] { return fake::CountOf("AskTransaction") >= 1; }));
    // Drops the calls of the walk and the polls so far; what is recorded from here on belongs to
    // the closing.
    fake::ClearCalls();

    for (const QString& way : ways)
        CloseBy(window, way);
    QVERIFY(!window.isVisible());
    // As the main loop does before the program is gone.
    SpinIdlePasses(3);

    QStringList made;
    for (const std::string& name : fake::CallNames())
        made << QString::fromStdString(name);
    // Compares names, order and number, so a poll after DllStop or a second DllStop fails the row.
    QCOMPARE(made, calls);
    // With no handler left, a later idle pass has nothing to run for a window that is gone.
    QVERIFY(!wizard.idle().handler());
}

// The close box or Finish, reached while a call of page 2 or 3 shows its status (or while the
// fatal box of a failed call is up): the library is stopped once, nothing calls it afterwards,
// and there is no box beyond the fatal one of a failure that came first.
void ShellTest::closingInsideAStep_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("heldCall"); // its first call; the arrivals come while it runs
    QTest::addColumn<quint32>("result");   // of the held call
    QTest::addColumn<bool>("duringBox");   // the arrivals come while the fatal box is up instead
    QTest::addColumn<QStringList>("arrivals"); // "close box" or a button to click
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("requestsEnd"); // the fatal path's end request

    const QStringList closeBox{QStringLiteral("close box")};
    // The normal end asks before it stops. The rows with the fatal box up expect DllStop alone,
    // without the question.
    const QStringList stop{QStringLiteral("DllStarted"), QStringLiteral("DllStop")};
    const QStringList version{QStringLiteral("GetVersionStr")};
    const QStringList read{QStringLiteral("GetRfChannelsStat"), QStringLiteral("GetTagMemTime")};
    // The activity is written twice before the memory time, and the step's last call is the one
    // held.
    const QStringList write{QStringLiteral("SetChannelActivity"),
                            QStringLiteral("SetChannelActivity"), QStringLiteral("SetTagMemTime")};
    // Clicked in this order, each button opens the page that holds the next one.
    const QStringList onToFinishFrom2{"btnGoStep3", "btnGoStep4", "btnFinish"};
    const QStringList onToFinishFrom3{"btnGoStep4", "btnFinish"};

    QTest::newRow("page 2, version, close box")
        << 1 << "btnReadVersion"
        << "GetVersionStr" << 0u << false << closeBox << version + stop << 0 << false;
    // The call fails, but the window closes while the status is shown, so the fatal box that would
    // follow must not appear: 0 boxes and no end request.
    QTest::newRow("page 2, version fails, close box")
        << 1 << "btnReadVersion"
        << "GetVersionStr" << 4u << false << closeBox << version + stop << 0 << false;
    // Page 3's read starts on the way and is cut short as well.
    QTest::newRow("page 2, clock, on to page 4 and Finish")
        << 1 << "btnSetupRtc"
        << "SetDateTime" << 0u << false << onToFinishFrom2
        << QStringList{"SetDateTime", "GetRfChannelsStat"} + stop << 0 << false;
    QTest::newRow("page 2, clock fails, on to page 4 and Finish")
        << 1 << "btnSetupRtc"
        << "SetDateTime" << 3u << false << onToFinishFrom2
        << QStringList{"SetDateTime", "GetRfChannelsStat"} + stop << 0 << false;
    // Here the box is already up when the close arrives, so it counts as 1, and the fatal path
    // requests the end of the main loop.
    QTest::newRow("page 2, version fails, close box while the fatal box is up")
        << 1 << "btnReadVersion"
        << "GetVersionStr" << 4u << true << closeBox << version + QStringList{"DllStop"} << 1
        << true;
    QTest::newRow("page 3, read, close box")
        << 2 << "btnReadSettings"
        << "GetTagMemTime" << 0u << false << closeBox << read + stop << 0 << false;
    QTest::newRow("page 3, read fails, close box")
        << 2 << "btnReadSettings"
        << "GetTagMemTime" << 4u << false << closeBox << read + stop << 0 << false;
    QTest::newRow("page 3, read fails, close box while the fatal box is up")
        << 2 << "btnReadSettings"
        << "GetTagMemTime" << 4u << true << closeBox << read + QStringList{"DllStop"} << 1 << true;
    // The way leads through page 4, yet no AskTransaction is expected: Finish must end the window
    // before the first poll.
    QTest::newRow("page 3, write, on to page 4 and Finish")
        << 2 << "btnWriteSettings"
        << "SetTagMemTime" << 0u << false << onToFinishFrom3 << write + stop << 0 << false;
    QTest::newRow("page 3, write fails, on to page 4 and Finish")
        << 2 << "btnWriteSettings"
        << "SetTagMemTime" << 3u << false << onToFinishFrom3 << write + stop << 0 << false;
}

void ShellTest::closingInsideAStep() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, heldCall);
    QFETCH(quint32, result);
    QFETCH(bool, duringBox);
    QFETCH(QStringList, arrivals);
    QFETCH(QStringList, calls);
    QFETCH(int, boxes);
    QFETCH(bool, requestsEnd);

    Wizard wizard;
    TfrmMain& window = wizard.window();
    GoToPage(wizard, page);
    // Page 2's "Continue" open, so that the user can go on while a call runs.
    if (page == 1)
        wizard.completeIdentity();
    // Makes sure the row starts on its page; a walk that got stuck would otherwise show up as a
    // puzzling list of calls.
    QCOMPARE(window.pgcPages->activePageIndex(), page);
    fake::ClearCalls();

    // Queued, as the user's clicks wait for the step's status update.
    const auto arrive = [&] {
        // Queued calls run in the order they were posted, so the clicks follow one another just as
        // the row lists them.
        for (const QString& arrival : arrivals) {
            if (arrival == QLatin1String("close box")) {
                QMetaObject::invokeMethod(
                    &window, [&window] { CloseBy(window, QStringLiteral("close box")); },
                    Qt::QueuedConnection);
            } else {
                auto* target = window.findChild<QPushButton*>(arrival);
                QVERIFY(target);
                // click() does nothing on a disabled button, so each target has to be enabled by
                // the time its turn comes, not when it is posted.
                QMetaObject::invokeMethod(target, &QPushButton::click, Qt::QueuedConnection);
            }
        }
    };
    bool held = false;
    fake::SetHook([&](const fake::Call& call) {
        // Only the first call of that name is held; a repeat would otherwise queue the result and
        // the arrivals again.
        if (held || call.name != heldCall.toStdString())
            return;
        held = true;
        // Queued from inside the hook, so that the held call gets this result and the calls before
        // it keep their normal answers.
        fake::QueueResult(call.name, result);
        if (!duringBox)
            arrive();
    });
    // The box is answered at once; what arrived while it was up waits for it to close.
    wizard.modals().expect([&](QWidget*, const SeenModal&) {
        // A row without a box must not get here at all; the count of boxes at the end checks that.
        if (duringBox)
            arrive();
    });

    auto* start = window.findChild<QPushButton*>(button);
    QVERIFY(start);
    // Runs the whole step inside this call, including the events it processes while showing its
    // status, so the close happens before click() returns.
    start->click();
    QCOMPARE(MainLoopEnds(), requestsEnd);
    // The hook refers to locals of this test, while the fake is shared between tests, so it must
    // be gone before they are.
    fake::SetHook({});
    // Without the held call nothing would have been tested in the middle of a step, however well
    // the rest matched.
    QVERIFY(held);
    QVERIFY(!window.isVisible());
    // Gives a leftover idle handler the chance to call the library, which the comparison below
    // would then show.
    SpinIdlePasses(3);

    QStringList made;
    for (const std::string& name : fake::CallNames())
        made << QString::fromStdString(name);
    QCOMPARE(made, calls);
    QCOMPARE(wizard.modals().boxes(), boxes);
    QVERIFY(!wizard.idle().handler());
}

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
