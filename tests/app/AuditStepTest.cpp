// Page 4 against the recording fake, with the real event loop spinning so that the idle handler
// polls: the rows it lists, both kinds of Clear, Esc, and polling that follows the focus.

#include "WindowTestSupport.h"
#include "app/audit/AuditListView.h"
#include "app/toolkit/IdleSlot.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/Px.h"
#include "tests/fake/FakeZelkor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The pauses, with room for the clock's grain below and for a loaded machine above.
constexpr double kPollPauseLowMs = 195;
constexpr double kPollPauseHighMs = 1000;
constexpr double kClearPauseLowMs = 95;
constexpr double kClearPausesHighMs = 2000;

int Asks() {
    return fake::CountOf("AskTransaction");
}

TransactionRecord Transaction(int channel, int eventCode, int year, int month, int day, int hour,
                              int minute, int second, quint32 tag) {
    TransactionRecord r{};
    r.number = 77;
    r.channel = static_cast<std::uint8_t>(channel);
    r.eventCode = static_cast<std::uint16_t>(eventCode);
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint8_t>(month);
    r.day = static_cast<std::uint8_t>(day);
    r.hour = static_cast<std::uint8_t>(hour);
    r.minute = static_cast<std::uint8_t>(minute);
    r.second = static_cast<std::uint8_t>(second);
    r.tag = tag;
    return r;
}

// A transaction told apart from others by its tag.
TransactionRecord Tagged(quint32 tag) {
    return Transaction(1, 0x3001, 2024, 1, 2, 3, 4, 5, tag);
}

int Rows(Wizard& wizard) {
    return wizard.window().lvAudit->model()->rowCount();
}

// The row as the list shows it, its columns joined by " | ".
QString RowText(Wizard& wizard, int row) {
    QAbstractItemModel* model = wizard.window().lvAudit->model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) {
        cells << model->index(row, column).data().toString();
    }
    return cells.join(QStringLiteral(" | "));
}

QString TagOfRow(Wizard& wizard, int row) {
    return wizard.window().lvAudit->model()->index(row, 2).data().toString();
}

// The user's way to page 3: connect, the three steps of page 2, "Continue".
void OpenOnPage3(Wizard& wizard) {
    wizard.openConnected();
    wizard.completeIdentity();
    QTest::mouseClick(wizard.window().btnGoStep3, Qt::LeftButton);
}

// On to page 4 with its "Continue"; polling starts once the loop goes idle.
void OpenOnPage4(Wizard& wizard) {
    OpenOnPage3(wizard);
    QTest::mouseClick(wizard.window().btnGoStep4, Qt::LeftButton);
    fake::ClearCalls();
}

// An idle handler that was there before the audit page: counts its runs and lets the loop wait.
struct EarlierHandler {
    int runs = 0;
    IdleSlot::IdleHandler handler() {
        return [this](QObject*, bool&) { ++runs; };
    }
};

} // namespace

class AuditStepTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QCOMPARE(VisibleTopLevels(), QStringList()); }

    void pollListsTheTransactionOnTop_data() {
        QTest::addColumn<TransactionRecord>("record");
        QTest::addColumn<quint32>("result");
        QTest::addColumn<QString>("row");
        QTest::newRow("gate on, tag 42") << Transaction(2, 0x3003, 2024, 5, 7, 9, 5, 3, 42) << 0u
                                         << "2 | 07-05-24 09:05:03 | 0x0000002A | Gate is on";
        QTest::newRow("tag 0 leaves the tag column empty")
            << Transaction(1, 0x3001, 2024, 5, 7, 9, 5, 3, 0) << 0u
            << "1 | 07-05-24 09:05:03 |  | New tag found";
        QTest::newRow("code without a text")
            << Transaction(2, 0x301A, 2024, 5, 7, 9, 5, 3, 0xDEADBEEF) << 0u
            << "2 | 07-05-24 09:05:03 | 0xDEADBEEF | ";
        QTest::newRow("year 24") << Transaction(1, 0x3101, 24, 5, 7, 9, 5, 3, 1) << 0u
                                 << "1 | 07-05-24 09:05:03 | 0x00000001 | Batteri low";
        QTest::newRow("year 100") << Transaction(1, 0x300D, 100, 12, 31, 23, 59, 59, 0x10) << 0u
                                  << "1 | 31-12-00 23:59:59 | 0x00000010 | Tag in opposit";
        QTest::newRow("hour 123") << Transaction(1, 0x3104, 2024, 5, 7, 123, 5, 3, 0) << 0u
                                  << "1 | 07-05-24 123:05:03 |  | Reader off";
        QTest::newRow("reader's own event on channel 0")
            << Transaction(0, 0x3103, 2024, 5, 7, 9, 5, 3, 0) << 0u
            << "0 | 07-05-24 09:05:03 |  | Reader ON";
        QTest::newRow("29 February of a leap year")
            << Transaction(1, 0x3002, 2024, 2, 29, 0, 0, 0, 0) << 0u
            << "1 | 29-02-24 00:00:00 |  | Tag loss";
        QTest::newRow("high bits alone are success")
            << Transaction(2, 0x3003, 2024, 5, 7, 9, 5, 3, 42) << 0x30000u
            << "2 | 07-05-24 09:05:03 | 0x0000002A | Gate is on";
        // Impossible dates are listed whole and marked; polling goes on without a box.
        QTest::newRow("year 0") << Transaction(2, 0x3003, 0, 5, 7, 9, 5, 3, 42) << 0u
                                << "2 | 07-05-00 09:05:03 (invalid date) | 0x0000002A | Gate is on";
        QTest::newRow("month 0") << Transaction(1, 0x3009, 2024, 0, 7, 9, 5, 3, 7) << 0u
                                 << "1 | 07-00-24 09:05:03 (invalid date) | 0x00000007 | Locked";
        QTest::newRow("month 13") << Transaction(1, 0x300A, 2024, 13, 7, 9, 5, 3, 7) << 0u
                                  << "1 | 07-13-24 09:05:03 (invalid date) | 0x00000007 | Unlocked";
        QTest::newRow("31 April")
            << Transaction(2, 0x3003, 2024, 4, 31, 9, 5, 3, 42) << 0u
            << "2 | 31-04-24 09:05:03 (invalid date) | 0x0000002A | Gate is on";
        QTest::newRow("29 February 2023")
            << Transaction(1, 0x3004, 2023, 2, 29, 9, 5, 3, 0) << 0u
            << "1 | 29-02-23 09:05:03 (invalid date) |  | Gate is off";
    }

    void pollListsTheTransactionOnTop() {
        QFETCH(TransactionRecord, record);
        QFETCH(quint32, result);
        QFETCH(QString, row);

        Wizard wizard;
        OpenOnPage4(wizard);
        // Already listed rows stay below the new one.
        wizard.window().lvAudit->prependTransaction(Tagged(1));
        fake::QueueResult("AskTransaction", result);
        fake::QueueTransaction(record);
        // After an impossible date, one poll more shows that polling goes on.
        const int polls = row.contains(QLatin1String("(invalid date)")) ? 2 : 1;
        QVERIFY(SpinUntil([&] { return Rows(wizard) == 2 && Asks() >= polls; }));
        QCOMPARE(Rows(wizard), 2);
        QCOMPARE(RowText(wizard, 0), row);
        QCOMPARE(TagOfRow(wizard, 1), QStringLiteral("0x00000001"));
        QCOMPARE(wizard.modals().boxes(), 0);
        QCOMPARE(fake::Calls().front().args, (std::vector<std::uint32_t>{1, 1}));
    }

    // Each poll is one call and one status text; failures and empty answers list nothing.
    void pollsGoOnWhateverTheyGet() {
        Wizard wizard;
        OpenOnPage4(wizard);
        fake::QueueTransaction(Tagged(0xA));
        fake::QueueResult("AskTransaction", 0);
        fake::QueueResult("AskTransaction", 4);
        fake::QueueTransaction(Tagged(0xB));
        QStringList statusAtCall;
        fake::SetHook([&](const fake::Call& call) {
            if (call.name == "AskTransaction") {
                statusAtCall << wizard.status();
            }
        });
        QVERIFY(SpinUntil([] { return Asks() >= 5; }));
        fake::SetHook({});
        // The status each call finds is the one the poll before it left.
        QCOMPARE(statusAtCall.mid(1, 4), (QStringList{"Status: OK", "Status: Exchange timeout",
                                                      "Status: OK", "Status: OK"}));
        QCOMPARE(Rows(wizard), 2);
        QCOMPARE(TagOfRow(wizard, 0), QStringLiteral("0x0000000B"));
        QCOMPARE(TagOfRow(wizard, 1), QStringLiteral("0x0000000A"));
        QCOMPARE(fake::CallNames(),
                 std::vector<std::string>(fake::Calls().size(), "AskTransaction"));
        QCOMPARE(wizard.window().lastResult(), ResultCode(0));
    }

    void handlerAsksToBeCalledAgain_data() {
        QTest::addColumn<quint32>("result");
        QTest::addColumn<int>("rows");
        QTest::newRow("success") << 0u << 1;
        QTest::newRow("failure") << 5u << 0;
    }

    void handlerAsksToBeCalledAgain() {
        QFETCH(quint32, result);
        QFETCH(int, rows);
        Wizard wizard;
        OpenOnPage4(wizard);
        fake::QueueTransaction(Tagged(3));
        fake::QueueResult("AskTransaction", result);
        bool done = true;
        wizard.window().AuditHandler(nullptr, done);
        QCOMPARE(done, false);
        QCOMPARE(Rows(wizard), rows);
        QCOMPARE(fake::CallNames(), std::vector<std::string>{"AskTransaction"});
    }

    void clearEmptiesOnlyTheList() {
        Wizard wizard;
        OpenOnPage4(wizard);
        fake::QueueTransaction(Tagged(1));
        fake::QueueTransaction(Tagged(2));
        QVERIFY(SpinUntil([&] { return Rows(wizard) == 2; }));
        const int asks = Asks();
        const QString status = wizard.status();
        QTest::mouseClick(wizard.window().btnClearAudit, Qt::LeftButton);
        QCOMPARE(Rows(wizard), 0);
        QCOMPARE(Asks(), asks);
        QCOMPARE(fake::CountOf("ClearTransactions"), 0);
        QCOMPARE(wizard.status(), status);
        // Polling was not disturbed.
        fake::QueueTransaction(Tagged(3));
        QVERIFY(SpinUntil([&] { return Rows(wizard) == 1; }));
        QCOMPARE(TagOfRow(wizard, 0), QStringLiteral("0x00000003"));
    }

    void clearInReaderSuspendsPolling_data() {
        QTest::addColumn<quint32>("result");
        QTest::addColumn<QString>("status");
        QTest::newRow("cleared") << 0u << "Status: OK";
        QTest::newRow("clear failed") << 6u << "Status: No valid data";
    }

    void clearInReaderSuspendsPolling() {
        QFETCH(quint32, result);
        QFETCH(QString, status);

        Wizard wizard;
        EarlierHandler earlier;
        wizard.idle().setHandler(earlier.handler());
        OpenOnPage4(wizard);
        fake::QueueTransaction(Tagged(1));
        const int runsBefore = earlier.runs;
        QVERIFY(SpinUntil([&] { return Rows(wizard) == 1; }));
        fake::QueueTransaction(Tagged(2));
        QCOMPARE(earlier.runs, runsBefore);

        // While the reader clears, the idle slot holds the handler from before the page.
        int runsDuringClear = -1;
        fake::SetHook([&](const fake::Call& call) {
            if (call.name == "ClearTransactions") {
                bool done = true;
                if (IdleSlot::IdleHandler now = wizard.idle().handler()) {
                    now(nullptr, done);
                }
                runsDuringClear = earlier.runs;
            }
        });
        fake::QueueResult("ClearTransactions", result);
        wizard.window().cbxClearReaderTransactions->setChecked(true);
        fake::ClearCalls();
        QTest::mouseClick(wizard.window().btnClearAudit, Qt::LeftButton);
        fake::SetHook({});

        QCOMPARE(fake::LogText(), std::string("ClearTransactions(1)\n"));
        QCOMPARE(runsDuringClear, runsBefore + 1);
        QCOMPARE(Rows(wizard), 0);
        QCOMPARE(wizard.status(), status);
        // Polling is back, with the page's own handler.
        QVERIFY(SpinUntil([] { return Asks() >= 2; }));
        QCOMPARE(earlier.runs, runsBefore + 1);
        QCOMPARE(fake::CallNames().front(), std::string("ClearTransactions"));
        QCOMPARE(fake::CountOf("ClearTransactions"), 1);
    }

    // ShowStatus lets a click in during a poll; the poll still lists what it fetched.
    void clearDuringAPollKeepsThatPollsRow() {
        Wizard wizard;
        OpenOnPage4(wizard);
        fake::QueueTransaction(Tagged(1));
        fake::QueueTransaction(Tagged(2));
        fake::QueueTransaction(Tagged(3));
        QPushButton* clear = wizard.window().btnClearAudit;
        fake::SetHook([&](const fake::Call& call) {
            if (call.name == "AskTransaction" && Asks() == 3) {
                QMetaObject::invokeMethod(clear, &QPushButton::click, Qt::QueuedConnection);
            }
        });
        QVERIFY(SpinUntil([] { return Asks() >= 4; }));
        fake::SetHook({});
        QCOMPARE(Rows(wizard), 1);
        QCOMPARE(TagOfRow(wizard, 0), QStringLiteral("0x00000003"));
    }

    void focusLeavingThePageStopsPollingAndComingBackResumes() {
        Wizard wizard;
        TfrmMain& w = wizard.window();
        EarlierHandler earlier;
        wizard.idle().setHandler(earlier.handler());
        OpenOnPage4(wizard);
        const int runsBefore = earlier.runs;
        QVERIFY(SpinUntil([] { return Asks() >= 1; }));
        QCOMPARE(earlier.runs, runsBefore);

        // Tab from the page's last control reaches the page control, outside the page.
        w.btnClearAudit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.btnClearAudit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.pgcPages));
        fake::SetResult("AskTransaction", 5);
        fake::QueueTransaction(Tagged(9));
        const int asks = Asks();
        const QString status = wizard.status();
        SpinIdlePasses(3);
        QCOMPARE(Asks(), asks);
        QCOMPARE(wizard.status(), status);
        QVERIFY(earlier.runs >= runsBefore + 3);

        QTest::keyClick(w.pgcPages, Qt::Key_Tab);
        QVERIFY(w.tnsStep4->isAncestorOf(QApplication::focusWidget()));
        const int runs = earlier.runs;
        QVERIFY(SpinUntil([&] { return Asks() >= asks + 2; }));
        QCOMPARE(wizard.status(), QStringLiteral("Status: Interface error"));
        QCOMPARE(earlier.runs, runs);
        QCOMPARE(Rows(wizard), 0);
    }

    // Esc with the focus on the page control clears, and polling stays off until the focus is
    // back in the page; the handler from before the page is what leaving it puts back, ever after.
    void escOnThePageControlLeavesPollingOff() {
        Wizard wizard;
        TfrmMain& w = wizard.window();
        EarlierHandler earlier;
        wizard.idle().setHandler(earlier.handler());
        OpenOnPage4(wizard);
        w.cbxClearReaderTransactions->setChecked(true);
        w.pgcPages->setFocus(Qt::TabFocusReason);
        fake::ClearCalls();

        QTest::keyClick(w.pgcPages, Qt::Key_Escape);
        QCOMPARE(fake::CallNames(), std::vector<std::string>{"ClearTransactions"});
        int runs = earlier.runs;
        SpinIdlePasses(3);
        QCOMPARE(Asks(), 0);
        QVERIFY(earlier.runs >= runs + 3);

        // Back into the page: polling, and only polling.
        QTest::keyClick(w.pgcPages, Qt::Key_Tab);
        QVERIFY(w.tnsStep4->isAncestorOf(QApplication::focusWidget()));
        runs = earlier.runs;
        QVERIFY(SpinUntil([] { return Asks() >= 2; }));
        QCOMPARE(earlier.runs, runs);

        // Out again: the earlier handler is back, not ours.
        w.btnClearAudit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.btnClearAudit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.pgcPages));
        const int asks = Asks();
        runs = earlier.runs;
        SpinIdlePasses(3);
        QCOMPARE(Asks(), asks);
        QVERIFY(earlier.runs >= runs + 3);
    }

    // A poll is followed by a pause of 200 ms, failed or not, before the next one.
    void pollsArePaced_data() {
        QTest::addColumn<quint32>("result");
        QTest::newRow("polls that succeed") << 0u;
        QTest::newRow("polls that fail") << 4u;
    }

    void pollsArePaced() {
        QFETCH(quint32, result);
        Wizard wizard;
        OpenOnPage4(wizard);
        fake::SetResult("AskTransaction", result);
        for (quint32 tag = 1; tag <= 5; ++tag)
            fake::QueueTransaction(Tagged(tag));
        QVERIFY(SpinUntil([] { return Asks() >= 5; }));
        const std::vector<fake::Call> calls = fake::Calls();
        QList<double> gaps;
        for (std::size_t i = 1; i < calls.size(); ++i)
            gaps << fake::MsBetween(calls[i - 1], calls[i]);
        std::sort(gaps.begin(), gaps.end());
        // Never sooner; later only by what a loaded machine adds.
        QVERIFY2(gaps.front() >= kPollPauseLowMs, qPrintable(QString::number(gaps.front())));
        QVERIFY2(gaps.at(gaps.size() / 2) < kPollPauseHighMs,
                 qPrintable(QString::number(gaps.at(gaps.size() / 2))));
        QCOMPARE(Rows(wizard), result == 0 ? qMin(int(calls.size()), 5) : 0);
    }

    // A clear in the reader waits 100 ms before the call and 100 ms after it, and no poll comes
    // in between.
    void clearInReaderIsPaced() {
        Wizard wizard;
        OpenOnPage4(wizard);
        QVERIFY(SpinUntil([] { return Asks() >= 1; }));
        wizard.window().cbxClearReaderTransactions->setChecked(true);
        fake::ClearCalls();
        const auto clicked = std::chrono::steady_clock::now();
        QTest::mouseClick(wizard.window().btnClearAudit, Qt::LeftButton);
        QVERIFY(SpinUntil([] { return Asks() >= 1; }));

        const std::vector<fake::Call> calls = fake::Calls();
        QCOMPARE(calls.at(0).name, std::string("ClearTransactions"));
        QCOMPARE(calls.at(1).name, std::string("AskTransaction"));
        const double before =
            std::chrono::duration<double, std::milli>(calls.at(0).at - clicked).count();
        const double after = fake::MsBetween(calls.at(0), calls.at(1));
        QVERIFY2(before >= kClearPauseLowMs, qPrintable(QString::number(before)));
        QVERIFY2(after >= kClearPauseLowMs, qPrintable(QString::number(after)));
        QVERIFY2(before + after < kClearPausesHighMs, qPrintable(QString::number(before + after)));
    }

    // What a screen reader's user sends may arrive inside the pause after a poll, posted from the
    // accessibility bus's thread: keys handed back by the bridge, a button pressed, a close
    // request. The posted call itself is served inside the pause at once; what it brings of the
    // user's and ours waits for the pause's end.
    void arrivalsInThePauseWaitForItsEnd_data() {
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<QString>("call");     // the library call the arrival leads to
        QTest::addColumn<double>("atLeastMs"); // after the poll that paused
        QTest::newRow("Space on Clear") << "space"
                                        << "ClearTransactions" << kPollPauseLowMs + 100;
        QTest::newRow("Esc") << "esc"
                             << "ClearTransactions" << kPollPauseLowMs + 100;
        QTest::newRow("Clear pressed") << "clear"
                                       << "ClearTransactions" << kPollPauseLowMs + 100;
        QTest::newRow("Finish pressed") << "finish"
                                        << "DllStop" << kPollPauseLowMs;
        QTest::newRow("close request") << "close"
                                       << "DllStop" << kPollPauseLowMs;
    }

    void arrivalsInThePauseWaitForItsEnd() {
        QFETCH(QString, arrival);
        QFETCH(QString, call);
        QFETCH(double, atLeastMs);
        Wizard wizard;
        TfrmMain& w = wizard.window();
        OpenOnPage4(wizard);
        w.cbxClearReaderTransactions->setChecked(true);
        w.btnClearAudit->setFocus(Qt::TabFocusReason);
        QVERIFY(SpinUntil([] { return Asks() >= 1; }));

        // As the accessibility bridge hands back a key that the screen reader did not take.
        const auto post = [](Qt::Key key) {
            QWidget* to = QApplication::focusWidget();
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        };
        const auto arrive = [&] {
            if (arrival == QLatin1String("space"))
                post(Qt::Key_Space);
            else if (arrival == QLatin1String("esc"))
                post(Qt::Key_Escape);
            else if (arrival == QLatin1String("clear"))
                w.btnClearAudit->click();
            else if (arrival == QLatin1String("finish"))
                w.btnFinish->click();
            else
                w.close();
        };
        std::thread bus;
        std::chrono::steady_clock::time_point polled{};
        double servedAfterMs = -1;
        int asksAtArrival = -1;
        fake::SetHook([&](const fake::Call& c) {
            if (c.name != "AskTransaction" || bus.joinable())
                return;
            polled = c.at;
            bus = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                QMetaObject::invokeMethod(
                    &w,
                    [&] {
                        servedAfterMs = std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - polled)
                                            .count();
                        asksAtArrival = Asks();
                        arrive();
                    },
                    Qt::QueuedConnection);
            });
        });
        const std::string name = call.toStdString();
        QVERIFY(SpinUntil([&] { return fake::CountOf(name) >= 1; }));
        fake::SetHook({});
        bus.join();

        QVERIFY2(servedAfterMs >= 0 && servedAfterMs < kPollPauseLowMs,
                 qPrintable(QString::number(servedAfterMs)));
        const std::vector<fake::Call> calls = fake::Calls();
        const auto reached = std::find_if(calls.begin(), calls.end(),
                                          [&](const fake::Call& c) { return c.name == name; });
        const double after =
            std::chrono::duration<double, std::milli>(reached->at - polled).count();
        QVERIFY2(after >= atLeastMs, qPrintable(QString::number(after)));
        // Nothing polled between the arrival and what it led to.
        QCOMPARE(int(std::count_if(calls.begin(), reached,
                                   [](const fake::Call& c) { return c.name == "AskTransaction"; })),
                 asksAtArrival);
        QCOMPARE(fake::CountOf(name), 1);
    }

    // A fatal error in a handler let in by a poll's status update: one box, the library
    // stopped, the poll abandoned before its pause, and no poll after it.
    void fatalErrorInsideAPollEndsPolling() {
        Wizard wizard;
        TfrmMain& w = wizard.window();
        OpenOnPage4(wizard);
        QVERIFY(SpinUntil([] { return Asks() >= 1; }));
        fake::QueueResult("GetVersionStr", 4);
        bool armed = false;
        fake::SetHook([&](const fake::Call& c) {
            if (c.name != "AskTransaction" || armed)
                return;
            armed = true;
            QMetaObject::invokeMethod(w.btnReadVersion, &QPushButton::click, Qt::QueuedConnection);
        });
        QVERIFY(SpinUntil([] { return fake::CountOf("DllStop") >= 1; }));
        fake::SetHook({});
        SpinIdlePasses(5);
        const std::vector<std::string> names = fake::CallNames();
        QCOMPARE(names.back(), std::string("DllStop"));
        QCOMPARE(names.at(names.size() - 3), std::string("AskTransaction"));
        QCOMPARE(names.at(names.size() - 2), std::string("GetVersionStr"));
        QCOMPARE(fake::CountOf("DllStop"), 1);
        QCOMPARE(wizard.modals().boxes(), 1);
        QVERIFY(MainLoopEnds());
    }

    // The window losing activation moves no focus out of the page: polling goes on.
    void pollingGoesOnWhileAnotherWindowIsActive() {
        Wizard wizard;
        OpenOnPage4(wizard);
        QWidget other;
        other.resize(100, 100);
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!wizard.window().isActiveWindow());
        fake::ClearCalls();
        fake::QueueTransaction(Tagged(4));
        QVERIFY(SpinUntil([&] { return Rows(wizard) == 1; }));
        other.hide();
    }

    void columnWidthsAreSetOnEveryEntry() {
        Wizard wizard;
        TfrmMain& w = wizard.window();
        OpenOnPage3(wizard);
        QHeaderView* header = w.lvAudit->horizontalHeader();
        // The layout's width for "Date, time" holds until the page is first entered.
        QCOMPARE(header->sectionSize(1), Px(90));
        const QList<int> widths{Px(65), Px(150), Px(110), Px(260)};
        auto current = [header] {
            return QList<int>{header->sectionSize(0), header->sectionSize(1),
                              header->sectionSize(2), header->sectionSize(3)};
        };

        QTest::mouseClick(w.btnGoStep4, Qt::LeftButton);
        QCOMPARE(current(), widths);

        // The user drags the columns; leaving the page keeps them, coming back undoes them.
        header->resizeSection(0, Px(200));
        header->resizeSection(1, Px(40));
        header->resizeSection(3, Px(90));
        w.btnClearAudit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.btnClearAudit, Qt::Key_Tab);
        QCOMPARE(current(), (QList<int>{Px(200), Px(40), Px(110), Px(90)}));
        QTest::keyClick(w.pgcPages, Qt::Key_Tab);
        QCOMPARE(current(), widths);
    }
};

QTEST_MAIN(AuditStepTest)
#include "AuditStepTest.moc"
