// Page 3 against the recording fake: what the read shows, what the write sends, the order of the
// calls, and where a failing call leaves the window.

#include "WindowTestSupport.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/UpDown.h"
#include "tests/fake/FakeZelkor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the window's third page with simulated clicks and keys while a fake reader library
// records the calls it receives. A typical case builds a Wizard, gets past page 2 with
// ReadyForPage3, loads reader values with SetReader, enters the page, then compares the call log,
// controls, status line and message boxes with expected text. Helpers and tests share the fake's
// data, call list, hook and results, so order matters: the log is cleared ahead of the action
// being checked, and hooks and expected boxes are set up before the click that needs them.
const QString kReadLog = QStringLiteral("GetRfChannelsStat(1, 1, 1, 1, 1)\n"
                                        "GetTagMemTime(1, 1, 1)\n"
                                        "GetTagMemTime(1, 2, 1)\n"
                                        "GetDumping(1, 1, 1)\n"
                                        "GetDumping(1, 2, 1)\n");

// Parallel to the lines of kReadLog: entry i is the message expected when read call i fails. Texts
// repeat because the memory-time and dumping reads happen once per channel. A change in the read
// order has to be made in both places.
const char* const kReadTexts[] = {"Cannot get RC activity", "Cannot get TagMemTime",
                                  "Cannot get TagMemTime", "Cannot get dumping",
                                  "Cannot get dumping"};
// Parallel to the six lines WriteLog produces, so the index passed to FailCall also picks the
// expected message here.
const char* const kWriteTexts[] = {"Cannot set RC activity", "Cannot set RC activity",
                                   "Cannot set TagMemTime",  "Cannot set TagMemTime",
                                   "Cannot set dumping",     "Cannot set dumping"};

QString Log() {
    return QString::fromStdString(fake::LogText());
}

// Builds the log of a complete write: one setting at a time, channel 1 before channel 2. Memory
// times are the numbers sent to the library, ten times what the page shows, so a displayed 12 is
// passed here as 120.
QString WriteLog(int active1, int active2, int memTime1, int memTime2, int dumping1, int dumping2) {
    return QStringLiteral("SetChannelActivity(1, 1, %1)\nSetChannelActivity(1, 2, %2)\n"
                          "SetTagMemTime(1, 1, %3)\nSetTagMemTime(1, 2, %4)\n"
                          "SetDumping(1, 1, %5)\nSetDumping(1, 2, %6)\n")
        .arg(active1)
        .arg(active2)
        .arg(memTime1)
        .arg(memTime2)
        .arg(dumping1)
        .arg(dumping2);
}

// The first `lines` lines of a log text.
QString FirstLines(const QString& log, int lines) {
    // section() leaves out the separator after the last field it returns, so the newline is put
    // back to match a log cut off after a whole line. With `lines` = 2 the result is the first two
    // calls, each ending in a newline.
    return log.section(u'\n', 0, lines - 1) + u'\n';
}

QString FatalText(const QString& message) {
    return QStringLiteral("Error: ") + message + QStringLiteral(".\r\nProgram will be terminated");
}

// Makes the call with that index in the log (0 = first after the hook is set) return `result`.
void FailCall(int index, std::uint32_t result) {
    // The count is taken when the hook is set, so ClearCalls has to run before FailCall; clearing
    // afterwards would leave `start` too high and the subtraction on unsigned values would wrap.
    const std::size_t start = fake::Calls().size();
    fake::SetHook([=](const fake::Call& call) {
        // The hook runs once the current call is already in the list, hence the + 1: for index 0
        // the list has grown by one when the first call arrives. The result queued here is meant
        // for that same call. Equality, not >=, keeps later calls untouched.
        if (fake::Calls().size() - start == static_cast<std::size_t>(index) + 1) {
            fake::QueueResult(call.name, result);
        }
    });
}

// One channel's controls.
struct Channel {
    QCheckBox* active;
    QLineEdit* memTime;
    QLineEdit* dumping;
};

// Channels are numbered from 1, as in the library calls; a number other than 1 selects the second
// channel's controls.
Channel ChannelOf(TfrmMain& w, int channel) {
    return channel == 1 ? Channel{w.cbxChanActive1, w.edtMemTimeMon1, w.edtDumpinMon1}
                        : Channel{w.cbxChanActive2, w.edtMemTimeMon2, w.edtDumpinMon2};
}

// What both channels' controls show, per channel "ticked memory-time dumping": "on 3 0 | off 12 5".
QString Shown(TfrmMain& w) {
    const auto shown = [](const Channel& c) {
        // The arg() overload taking several strings replaces all markers in one pass, so a percent
        // sign in a field's text could not be mistaken for a marker.
        return QStringLiteral("%1 %2 %3")
            .arg(c.active->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
                 c.memTime->text(), c.dumping->text());
    };
    return shown(ChannelOf(w, 1)) + QStringLiteral(" | ") + shown(ChannelOf(w, 2));
}

// Takes raw reader units, not what the page displays: a memory time of 70 appears as 7. The
// channel is 1-based and the arrays are 0-based. It must run before the action that reads, since
// it changes only the fake's data and not the controls.
void SetReader(int channel, std::uint16_t active, std::uint16_t memTime, std::uint16_t dumping) {
    fake::Data().channelWords[channel - 1] = active;
    fake::Data().memTime[channel - 1] = memTime;
    fake::Data().dumping[channel - 1] = dumping;
}

// Page 2 done, as the user does it, with the focus still on it; the calls so far forgotten.
void ReadyForPage3(Wizard& wizard) {
    wizard.openConnected();
    wizard.completeIdentity();
    fake::ClearCalls();
}

// Page 2's "Continue", which brings page 3 up and with it the read.
void EnterPage3(Wizard& wizard) {
    // A real mouse click is used because it can move the focus as a user's would, and the read is
    // tied to the focus entering the page.
    QTest::mouseClick(wizard.window().btnGoStep3, Qt::LeftButton);
}

// The texts of the message boxes the window opened (the warning dialog is no message box).
QStringList BoxTexts(Wizard& wizard) {
    QStringList texts;
    for (const SeenModal& modal : wizard.modals().seen()) {
        // Filtering by class name lets a test demand an empty list even though another kind of
        // dialog was opened on the way to page 3.
        if (modal.className == QLatin1String("QMessageBox")) {
            texts << modal.text;
        }
    }
    return texts;
}

} // namespace

// Each test builds its own Wizard as a local, so window and controls start afresh for each data
// row. Functions ending in _data supply the rows for the test of the same name.
class ChannelStepTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after each test function and data row, when the test's local Wizard is
    // already destroyed. A window still visible at that point fails the row that left it behind,
    // before it can disturb the next one.
    void cleanup() { QCOMPARE(VisibleTopLevels(), QStringList()); }

    // The rows pin down the conversions. Memory time is divided by 10 without rounding, held
    // within 1 to 511, and multiplied by 10 on writing: 35 shows 3 and writes 30, 9 gives 0, is
    // raised to 1 and writes 10, 6000 gives 600, is lowered to 511 and writes 5110. Dumping is
    // capped at 31 and not scaled. A nonzero activity word ticks the box and is written back as 1.
    void readShowsAndWriteSendsConverted_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("memTime");
        QTest::addColumn<int>("dumping");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("memShown");
        QTest::addColumn<QString>("dumpShown");
        QTest::addColumn<int>("activeWritten");
        QTest::addColumn<int>("memWritten");
        QTest::addColumn<int>("dumpWritten");
        struct Row {
            const char* name;
            int active, memTime, dumping;
            bool ticked;
            const char *memShown, *dumpShown;
            int activeWritten, memWritten, dumpWritten;
        };
        const Row rows[] = {
            {"memory time 30", 1, 30, 0, true, "3", "0", 1, 30, 0},
            {"memory time 35 loses its remainder", 1, 35, 7, true, "3", "7", 1, 30, 7},
            {"memory time 0 goes up to 1", 1, 0, 0, true, "1", "0", 1, 10, 0},
            {"memory time 9 goes up to 1", 1, 9, 0, true, "1", "0", 1, 10, 0},
            {"memory time 5119 is the top", 1, 5119, 0, true, "511", "0", 1, 5110, 0},
            {"memory time 6000 comes down to 511", 1, 6000, 0, true, "511", "0", 1, 5110, 0},
            {"memory time 65535", 1, 65535, 0, true, "511", "0", 1, 5110, 0},
            {"dumping 31", 1, 30, 31, true, "3", "31", 1, 30, 31},
            {"dumping 40 comes down to 31", 1, 30, 40, true, "3", "31", 1, 30, 31},
            {"dumping 65535", 1, 30, 65535, true, "3", "31", 1, 30, 31},
            {"activity 0", 0, 30, 0, false, "3", "0", 0, 30, 0},
            {"activity 2 ticks and writes 1", 2, 30, 0, true, "3", "0", 1, 30, 0},
            {"activity 0x8000", 0x8000, 30, 0, true, "3", "0", 1, 30, 0},
        };
        // Running the 13 rows for both channels gives 26 cases, so a conversion applied to one
        // channel alone is caught.
        for (int channel : {1, 2}) {
            for (const Row& r : rows) {
                QTest::addRow("channel %d, %s", channel, r.name)
                    << channel << r.active << r.memTime << r.dumping << r.ticked
                    << QString(r.memShown) << QString(r.dumpShown) << r.activeWritten
                    << r.memWritten << r.dumpWritten;
            }
        }
    }

    void readShowsAndWriteSendsConverted() {
        QFETCH(int, channel);
        QFETCH(int, active);
        QFETCH(int, memTime);
        QFETCH(int, dumping);
        QFETCH(bool, ticked);
        QFETCH(QString, memShown);
        QFETCH(QString, dumpShown);
        QFETCH(int, activeWritten);
        QFETCH(int, memWritten);
        QFETCH(int, dumpWritten);

        // The other channel holds values of its own, so that a mix-up of channels shows.
        const int other = 3 - channel;
        Wizard wizard;
        ReadyForPage3(wizard);
        // Raw 127 must show 12 and be written as 120, so the neighbour also covers the lost
        // remainder. None of its three values is the page's starting content, which shows that the
        // read filled it too.
        SetReader(other, 0, 127, 5);
        SetReader(channel, static_cast<std::uint16_t>(active), static_cast<std::uint16_t>(memTime),
                  static_cast<std::uint16_t>(dumping));
        EnterPage3(wizard);
        // Checked before the controls, so that a wrong or missing read is reported as such and not
        // as a wrong field.
        QCOMPARE(Log(), kReadLog);

        const Channel mine = ChannelOf(wizard.window(), channel);
        const Channel theirs = ChannelOf(wizard.window(), other);
        QCOMPARE(mine.active->isChecked(), ticked);
        QCOMPARE(mine.memTime->text(), memShown);
        QCOMPARE(mine.dumping->text(), dumpShown);
        QCOMPARE(theirs.active->isChecked(), false);
        QCOMPARE(theirs.memTime->text(), QStringLiteral("12"));
        QCOMPARE(theirs.dumping->text(), QStringLiteral("5"));

        // Drops the read's calls so that the next comparison covers the write alone; it also
        // proves that no read follows the write, as the log must match exactly.
        fake::ClearCalls();
        wizard.window().btnWriteSettings->click();
        // WriteLog wants both channels side by side for each setting, while the row speaks of
        // "mine" and "other". Filling arrays by channel number puts them in call order: for
        // channel 2, activeWritten lands in a[1] and the neighbour's 0 in a[0].
        int a[2], m[2], d[2];
        a[channel - 1] = activeWritten;
        m[channel - 1] = memWritten;
        d[channel - 1] = dumpWritten;
        a[other - 1] = 0;
        m[other - 1] = 120;
        d[other - 1] = 5;
        QCOMPARE(Log(), WriteLog(a[0], a[1], m[0], m[1], d[0], d[1]));
        QCOMPARE(wizard.status(), QStringLiteral("Status: OK"));
        QVERIFY(BoxTexts(wizard).isEmpty());
    }

    void enteringThePageReadsBothChannelsInOrder() {
        Wizard wizard;
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        // Page indexes count from 0, so 2 is the third page.
        QCOMPARE(wizard.window().pgcPages->activePageIndex(), 2);
        QCOMPARE(Log(), kReadLog);
        QCOMPARE(wizard.status(), QStringLiteral("Status: OK"));
    }

    // Results count by their low 16 bits only.
    void highBitsAloneAreNoFailure() {
        Wizard wizard;
        ReadyForPage3(wizard);
        for (const char* name : {"GetRfChannelsStat", "GetTagMemTime", "GetDumping",
                                 "SetChannelActivity", "SetTagMemTime", "SetDumping"}) {
            // 0x10000 has all its low 16 bits clear, so it must pass for success in reads and
            // writes alike. Code comparing the full 32-bit value with 0 would stop at the first
            // call.
            fake::SetResult(name, 0x10000);
        }
        SetReader(1, 0, 80, 6);
        EnterPage3(wizard);
        QCOMPARE(Log(), kReadLog);
        QCOMPARE(wizard.window().edtMemTimeMon1->text(), QStringLiteral("8"));
        QCOMPARE(wizard.window().edtDumpinMon1->text(), QStringLiteral("6"));
        fake::ClearCalls();
        wizard.window().btnWriteSettings->click();
        // Channel 2 was not given values here, so its 1, 30 and 0 are what the fake holds by
        // default.
        QCOMPARE(Log(), WriteLog(0, 1, 80, 30, 6, 0));
        QVERIFY(BoxTexts(wizard).isEmpty());
    }

    void readFailureStopsAtThatCall_data() {
        QTest::addColumn<int>("failing");
        QTest::addColumn<quint32>("result");
        QTest::addColumn<QString>("statusText");
        // The second value has high bits set as well: 0x10006 must be reported like 6, which shows
        // that the status text also comes from the low 16 bits. 0xFFFF stands for a code without a
        // text of its own.
        const quint32 results[] = {4, 0x10006, 0xFFFF};
        const char* const statusTexts[] = {"Exchange timeout", "No valid data", "UNKNOWN"};
        for (int call = 0; call < 5; ++call) {
            // Cycles through the three results, so calls 1 to 5 fail with 4, 0x10006, 0xFFFF, 4
            // and 0x10006. Each result gets used without testing all fifteen combinations.
            const int r = call % 3;
            QTest::addRow("call %d, result 0x%x", call + 1, results[r])
                << call << results[r] << QString(statusTexts[r]);
        }
    }

    void readFailureStopsAtThatCall() {
        QFETCH(int, failing);
        QFETCH(quint32, result);
        QFETCH(QString, statusText);

        Wizard wizard;
        ReadyForPage3(wizard);
        SetReader(1, 0, 70, 9);
        SetReader(2, 0, 80, 10);
        FailCall(failing, result);
        // The answer has to be registered before the click: a modal box opened inside the handler
        // blocks there until it is answered.
        wizard.modals().expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
        EnterPage3(wizard);

        QCOMPARE(BoxTexts(wizard), QStringList{FatalText(kReadTexts[failing])});
        QVERIFY(MainLoopEnds());
        // With `failing` = 2 the log holds three read calls, the failing one last, followed by
        // DllStop. A further read after the failure would break the match.
        QCOMPARE(Log(), FirstLines(kReadLog, failing + 1) + QStringLiteral("DllStop()\n"));
        QCOMPARE(wizard.status(), QStringLiteral("Status: ") + statusText);
        // Controls of the calls before the failing one show the reader; the rest are as laid out.
        const bool activitySet = failing >= 1;
        // The threshold is 3, not 2, because the memory times appear only after both channels have
        // been read: when the second of those calls fails, channel 1 still shows its initial 3 and
        // not 7. Dumping works the same way, so it stays at 0 in all five rows, even when channel
        // 1's 9 was already read.
        const bool memTimeSet = failing >= 3;
        const QString active = activitySet ? QStringLiteral("off") : QStringLiteral("on");
        QCOMPARE(Shown(wizard.window()), memTimeSet ? active + " 7 0 | " + active + " 8 0"
                                                    : active + " 3 0 | " + active + " 3 0");
    }

    void writeFailureStopsAtThatCall_data() {
        QTest::addColumn<int>("failing");
        for (int call = 0; call < 6; ++call) {
            QTest::addRow("call %d", call + 1) << call;
        }
    }

    void writeFailureStopsAtThatCall() {
        QFETCH(int, failing);

        Wizard wizard;
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        wizard.window().cbxChanActive1->setChecked(false);
        // Five values differ from what the read left, and the two channels differ from each other,
        // so the log check would show a swapped or stale value. Position 12 is sent as 120.
        wizard.window().udMemTime1->setPosition(12);
        wizard.window().udMemTime2->setPosition(13);
        wizard.window().udDumping1->setPosition(4);
        wizard.window().udDumping2->setPosition(5);
        fake::ClearCalls();
        // Follows ClearCalls because FailCall counts from the length of the list at this moment.
        FailCall(failing, 1);
        wizard.modals().expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
        wizard.window().btnWriteSettings->click();

        QCOMPARE(BoxTexts(wizard), QStringList{FatalText(kWriteTexts[failing])});
        QVERIFY(MainLoopEnds());
        QCOMPARE(Log(), FirstLines(WriteLog(0, 1, 120, 130, 4, 5), failing + 1) +
                            QStringLiteral("DllStop()\n"));
        QCOMPARE(wizard.status(), QStringLiteral("Status: Invalid parameter"));
        // Nothing is read back: the controls keep what the user set.
        QCOMPARE(Shown(wizard.window()), QStringLiteral("off 12 4 | on 13 5"));
    }

    // A click handled inside ShowStatus, or after the fatal box, finds the program ending: after
    // FatalError no handler, nested or outer, calls the library or shows a box again.
    void fatalErrorEndsEveryHandler_data() {
        QTest::addColumn<int>("clickDuring");    // 0: the held read call, 1: the fatal box
        QTest::addColumn<quint32>("readResult"); // of the held call, GetTagMemTime(1, 1)
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        const QString heldRead = QStringLiteral("GetRfChannelsStat(1, 1, 1, 1, 1)\n"
                                                "GetTagMemTime(1, 1, 1)\n");
        const QString failedWrite = QStringLiteral("SetChannelActivity(1, 1, 1)\nDllStop()\n");
        // The read's own failure, result 4, comes to light only after the nested write has ended
        // the program. The one box must therefore be the write's, with no "Cannot get TagMemTime"
        // after it.
        QTest::newRow("write fails inside a read that then fails")
            << 0 << 4u << true << false << heldRead + failedWrite << "Cannot set RC activity";
        // Here the held call succeeds, so nothing but the ended state stops the outer read from
        // going on to GetTagMemTime(1, 2, 1).
        QTest::newRow("write fails inside a read that then succeeds")
            << 0 << 0u << true << false << heldRead + failedWrite << "Cannot set RC activity";
        QTest::newRow("window closed after the write failed inside a read")
            << 0 << 0u << true << true << heldRead + failedWrite << "Cannot set RC activity";
        // The click is queued while the box is open. SetChannelActivity must not appear in the log
        // although the click is still delivered to the button.
        QTest::newRow("read fails, a click waits behind the box")
            << 1 << 4u << false << false << heldRead + QStringLiteral("DllStop()\n")
            << "Cannot get TagMemTime";
        QTest::newRow("read fails, a click waits behind the box, then the window closes")
            << 1 << 4u << false << true << heldRead + QStringLiteral("DllStop()\n")
            << "Cannot get TagMemTime";
    }

    void fatalErrorEndsEveryHandler() {
        QFETCH(int, clickDuring);
        QFETCH(quint32, readResult);
        QFETCH(bool, writeFails);
        QFETCH(bool, closeAfter);
        QFETCH(QString, log);
        QFETCH(QString, box);

        Wizard wizard;
        TfrmMain& window = wizard.window();
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        fake::ClearCalls();
        QPushButton* write = window.btnWriteSettings;
        const auto queueWriteClick = [write] {
            // A queued call is only posted here and runs when events are next processed, so the
            // write does not start inside the library call or the box callback that queued it.
            QMetaObject::invokeMethod(write, &QPushButton::click, Qt::QueuedConnection);
        };
        // The first memory-time read is held back, as a slow reader would, while a click comes in.
        bool held = false;
        fake::SetHook([&](const fake::Call& call) {
            // The flag limits this to the first memory-time read; without it a second one would
            // queue another result and another click.
            if (call.name == "GetTagMemTime" && !held) {
                held = true;
                fake::QueueResult(call.name, readResult);
                if (clickDuring == 0)
                    queueWriteClick();
            }
        });
        if (writeFails)
            fake::SetResult("SetChannelActivity", 3);
        // Runs while the fatal box is up. In the rows with clickDuring 0 it does nothing, as the
        // click was already queued during the read.
        wizard.modals().expect([&](QWidget*, const SeenModal&) {
            if (clickDuring == 1)
                queueWriteClick();
        });

        window.btnReadSettings->click();
        // Closing after the fatal error must not stop the library a second time, which the count
        // of DllStop at the end confirms.
        if (closeAfter)
            window.close();
        QVERIFY(MainLoopEnds());
        // The hook refers to local variables of this test, so it is removed before they go out of
        // scope.
        fake::SetHook({});

        QCOMPARE(Log(), log);
        QCOMPARE(BoxTexts(wizard), QStringList{FatalText(box)});
        QCOMPARE(fake::CountOf("DllStop"), 1);
    }

    // Covers both ends of each range and the values just beyond them. A refused entry sends the
    // last accepted value, 30 for memory time and 0 for dumping, and not the nearest limit: 512
    // does not become 511.
    void typedNumberIsWhatTheWriteSends_data() {
        QTest::addColumn<int>("field"); // 0: memory time 1, 1: dumping 2
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written");
        // The read leaves memory time 1 at 3 (30) and dumping 2 at 0.
        QTest::newRow("memory time 250") << 0 << "250" << 2500;
        QTest::newRow("memory time 511") << 0 << "511" << 5110;
        QTest::newRow("memory time 1") << 0 << "1" << 10;
        QTest::newRow("memory time 512 is refused") << 0 << "512" << 30;
        QTest::newRow("memory time 0 is refused") << 0 << "0" << 30;
        QTest::newRow("memory time text is refused") << 0 << "4x" << 30;
        QTest::newRow("memory time empty is refused") << 0 << "" << 30;
        QTest::newRow("dumping 31") << 1 << "31" << 31;
        QTest::newRow("dumping 0") << 1 << "0" << 0;
        QTest::newRow("dumping 32 is refused") << 1 << "32" << 0;
        QTest::newRow("dumping -1 is refused") << 1 << "-1" << 0;
    }

    void typedNumberIsWhatTheWriteSends() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, written);

        Wizard wizard;
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        fake::ClearCalls();
        QLineEdit* edit =
            field == 0 ? wizard.window().edtMemTimeMon1 : wizard.window().edtDumpinMon2;
        edit->setFocus();
        edit->selectAll();
        // The text is emptied and typed key by key, so the field passes through shorter numbers.
        // "512" goes by way of 5 and 51, yet 30 must be written; taking over each keystroke would
        // leave 51 and send 510. For the empty row this Delete is the whole edit.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // click() does not move the focus, so the write has to pick up the typed number while the
        // field is still being edited, without relying on a focus-out event.
        wizard.window().btnWriteSettings->click();
        QCOMPARE(Log(), field == 0 ? WriteLog(1, 1, written, 30, 0, 0)
                                   : WriteLog(1, 1, 30, 30, 0, written));
    }

    // ShowStatus lets the user reach the controls while the write runs; the write must not see it.
    void writeTakesAllValuesBeforeTheFirstCall() {
        Wizard wizard;
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        fake::ClearCalls();
        bool changed = false;
        fake::SetHook([&](const fake::Call& call) {
            // The change is made during the first call of the write. All three altered settings
            // belong to later calls, the second, fourth and fifth, so a write that looked at the
            // controls late would send 0, 770 and 30 for them.
            if (call.name == "SetChannelActivity" && !changed) {
                changed = true;
                wizard.window().cbxChanActive2->setChecked(false);
                wizard.window().edtMemTimeMon2->setText(QStringLiteral("77"));
                wizard.window().udDumping1->setPosition(30);
            }
        });
        wizard.window().btnWriteSettings->click();
        // Without this check the test would also pass if the hook had never fired and nothing had
        // been altered.
        QVERIFY(changed);
        QCOMPARE(Log(), WriteLog(1, 1, 30, 30, 0, 0));
    }

    void readSettingsDiscardsTheEdits() {
        Wizard wizard;
        ReadyForPage3(wizard);
        SetReader(1, 1, 40, 2);
        SetReader(2, 0, 50, 3);
        EnterPage3(wizard);
        fake::ClearCalls();
        // The edits go through check boxes, a text field and an up-down control, so each way of
        // changing a value is seen to be overwritten by the reader's. Both check boxes are
        // flipped, one each way.
        wizard.window().cbxChanActive1->setChecked(false);
        wizard.window().cbxChanActive2->setChecked(true);
        wizard.window().edtMemTimeMon1->setText(QStringLiteral("99"));
        wizard.window().udDumping2->setPosition(30);
        wizard.window().btnReadSettings->click();
        QCOMPARE(Log(), kReadLog);
        QCOMPARE(Shown(wizard.window()), QStringLiteral("on 4 2 | off 5 3"));
    }

    void focusLeavingAndComingBackReadsAgain() {
        Wizard wizard;
        ReadyForPage3(wizard);
        EnterPage3(wizard);
        fake::ClearCalls();
        QWidget* first = QApplication::focusWidget();
        // The key steps below only mean something if the focus starts inside the page.
        QVERIFY(first != nullptr && wizard.window().tbsStep3->isAncestorOf(first));

        // Shift+Tab from the page's first control reaches the page control, outside the page.
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(wizard.window().pgcPages));
        // Leaving the page must not read; only coming back does.
        QCOMPARE(Log(), QString());

        // New values, so that the checks below show the second read reached the controls: 200 must
        // appear as 20 in place of the earlier 3, and the tick must go.
        SetReader(1, 0, 200, 1);
        QTest::keyClick(wizard.window().pgcPages, Qt::Key_Tab);
        QVERIFY(wizard.window().tbsStep3->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(Log(), kReadLog);
        QCOMPARE(wizard.window().cbxChanActive1->isChecked(), false);
        QCOMPARE(wizard.window().edtMemTimeMon1->text(), QStringLiteral("20"));

        // Moving about inside the page is no new entry.
        fake::ClearCalls();
        // Focus moves from one control of the page to another here, and the empty log shows that
        // the read depends on entering the page, not on each focus change.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(wizard.window().tbsStep3->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(Log(), QString());
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChannelStepTest)
#include "ChannelStepTest.moc"
