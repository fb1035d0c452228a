// Page 2: version, serial number and the reader's clock; "Continue" once all three succeeded; a
// failed call ends the program.
#include "WindowTestSupport.h"

#include "app/toolkit/PageControl.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <cstring>

namespace {

enum Button { Version, Serial, Clock };

// The enum values travel as int through the data columns, so this takes an int; a number other
// than Version or Serial gives the clock's button.
QPushButton* ButtonOf(TfrmMain& window, int button) {
    switch (button) {
    case Version:
        return window.btnReadVersion;
    case Serial:
        return window.btnReadSerial;
    default:
        return window.btnSetupRtc;
    }
}

// Puts the text into the buffer of the fake library with 'x' behind it, so that reading past the
// terminating zero shows stray letters. An 18-byte text gets its zero at index 18 and one of 127
// bytes at index 127; from 128 bytes on, 127 are copied and no zero is written.
void SetVersionText(const QByteArray& text) {
    VersionBuffer& buffer = fake::Data().version;
    std::memset(buffer.bytes, 'x', sizeof buffer.bytes);
    std::memcpy(buffer.bytes, text.constData(), std::min<std::size_t>(text.size(), 127));
    if (text.size() < 128)
        buffer.bytes[text.size()] = 0;
}

// A clock that hands out the given readings in turn, then keeps the last.
struct ScriptedClock {
    // At least one reading is needed: with an empty list the index below becomes -1.
    QList<QDateTime> readings;
    int reads = 0;
    // The returned function holds a pointer to this object, so the object must stay alive and in
    // place for as long as the clock may be called.
    TfrmMain::Clock clock() {
        return [this] {
            // With three readings, the first three calls get indexes 0, 1 and 2 and the fourth
            // gets 2 again, while reads goes on counting, so a test can see how often the time was
            // asked.
            const QDateTime reading = readings.at(qMin(reads, int(readings.size()) - 1));
            ++reads;
            return reading;
        };
    }
};

} // namespace

// The tests start from a connected wizard, set what the fake library or the clock gives back,
// press the page's buttons and read the outcome from widgets, flags and the call log.
class IdentityStepTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void continueEnabling_data();
    void continueEnabling();
    void shownValues_data();
    void shownValues();
    void clockFromOneReading();
    void clockLabelHasNoTimeZone_data();
    void clockLabelHasNoTimeZone();
    void fatalPath_data();
    void fatalPath();
};

void IdentityStepTest::cleanup() {
    // The default locale is process-wide and two tests change it. Restoring it here also covers a
    // test that stopped at a failed check, and it comes before the comparison, which returns on
    // failure.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(VisibleTopLevels(), QStringList());
}

// The two lists run in parallel: enabledAfter[i] is the state after press i, so both need the same
// length.
void IdentityStepTest::continueEnabling_data() {
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<bool>>("enabledAfter");

    QTest::newRow("clock, version, serial")
        << QList<int>{Clock, Version, Serial} << QList<bool>{false, false, true};
    QTest::newRow("version twice, serial")
        << QList<int>{Version, Version, Serial} << QList<bool>{false, false, false};
    QTest::newRow("serial, version, clock, then again")
        << QList<int>{Serial, Version, Clock, Version, Clock}
        << QList<bool>{false, false, true, true, true};
    QTest::newRow("clock three times")
        << QList<int>{Clock, Clock, Clock} << QList<bool>{false, false, false};
}

void IdentityStepTest::continueEnabling() {
    QFETCH(QList<int>, presses);
    QFETCH(QList<bool>, enabledAfter);

    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    QVERIFY(!window.btnGoStep3->isEnabled());
    for (int i = 0; i < presses.size(); ++i) {
        QTest::mouseClick(ButtonOf(window, presses[i]), Qt::LeftButton);
        QCOMPARE(window.btnGoStep3->isEnabled(), enabledAfter[i]);
    }
    QCOMPARE(window.pgcPages->activePageIndex(), 1);
    QCOMPARE(wizard.status(), QStringLiteral("Status: OK"));
}

void IdentityStepTest::shownValues_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("serialBytes");
    QTest::addColumn<QString>("shownVersion");
    QTest::addColumn<QString>("shownSerial");

    // The last part of the shown serial is the first three bytes, low byte first: 2A 01 00 reads
    // 00012A. The fourth byte, 17, stands in the middle.
    QTest::newRow("ordinary") << QByteArray("ZR-2 firmware 3.14")
                              << QByteArray::fromHex("2A010017050301")
                              << QStringLiteral("ZR-2 firmware 3.14")
                              << QStringLiteral("108-17-00012A");
    // The zero sits at index 70, so the cut at 64 comes from a length limit and not from the
    // terminator. The serial's front part widens to 1F110, because C0 + 50 = 110 needs three
    // digits after 1F, where 05 + 03 in the row above gives 08.
    QTest::newRow("long version cut to 64, wide serial")
        << QByteArray(70, 'v') << QByteArray::fromHex("1027000BC0501F")
        << QString(64, QLatin1Char('v')) << QStringLiteral("1F110-0B-002710");
    // The zero at index 0 must hide the 'x' filler, and the serial keeps its leading zeros even
    // when its bytes are all 0.
    QTest::newRow("empty version")
        << QByteArray() << QByteArray(7, '\0') << QString() << QStringLiteral("000-00-000000");
    // The test runs in a UTF-8 locale, which has no 8-bit code page: each byte is a character of
    // Windows-1252, Latin-1 in its gaps.
    QTest::newRow("bytes above 127, one character each")
        << QByteArray("ZR\x80 v\xE9\x81\xFF\x9F") << QByteArray::fromHex("2A010017050301")
        << QStringLiteral(u"ZR\u20AC v\u00E9\u0081\u00FF\u0178") << QStringLiteral("108-17-00012A");
}

void IdentityStepTest::shownValues() {
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, serialBytes);
    QFETCH(QString, shownVersion);
    QFETCH(QString, shownSerial);

    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    SetVersionText(version);
    std::memcpy(fake::Data().serial.bytes, serialBytes.constData(), serialBytes.size());
    fake::ClearCalls();

    QTest::mouseClick(window.btnReadVersion, Qt::LeftButton);
    QTest::mouseClick(window.btnReadSerial, Qt::LeftButton);

    QCOMPARE(window.edtReaderVersion->text(), shownVersion);
    QCOMPARE(window.edtReaderSerial->text(), shownSerial);
    QVERIFY(window.versionRead());
    QVERIFY(window.serialRead());
    QStringList calls;
    // A call becomes its name followed by its first two arguments, so GetVersionStr with 1 and 1
    // reads GetVersionStr11. at() throws if a call has fewer than two.
    for (const fake::Call& call : fake::Calls())
        calls << QString::fromStdString(call.name) + QString::number(call.args.at(0)) +
                     QString::number(call.args.at(1));
    QCOMPARE(calls,
             QStringList({QStringLiteral("GetVersionStr11"), QStringLiteral("ReadSerial11")}));
}

void IdentityStepTest::clockFromOneReading() {
    // The C locale fixes the label's wording on every machine; it is set before the window exists.
    QLocale::setDefault(QLocale::c());
    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    // A press just before midnight on New Year's Eve (a Tuesday); the label is written after
    // midnight. Reading the clock apart for date and time would mix the two days.
    ScriptedClock clock;
    const QDateTime beforeMidnight(QDate(2024, 12, 31), QTime(23, 59, 59, 900));
    const QDateTime afterMidnight(QDate(2025, 1, 1), QTime(0, 0, 0, 100));
    const QDateTime later(QDate(2025, 1, 1), QTime(0, 0, 1));
    // The readings differ in date or second, so the output tells which one was used: the first
    // goes to the reader, the second into the label, and the third would show up only after an
    // extra read.
    clock.readings = {beforeMidnight, afterMidnight, later};
    window.setClock(clock.clock());
    fake::ClearCalls();

    QTest::mouseClick(window.btnSetupRtc, Qt::LeftButton);

    QCOMPARE(int(fake::Calls().size()), 1);
    const fake::Call& call = fake::Calls().front();
    QCOMPARE(QString::fromStdString(call.name), QStringLiteral("SetDateTime"));
    // After the 1 come time and date, one byte per field except the two-byte year. 0x03173B3B is
    // weekday 3 (Sunday is 1, so Tuesday), 23, 59, 59, with the 900 ms dropped; 0x07E80C1F is
    // 2024, 12, 31.
    const std::vector<std::uint32_t> expected{1, 0x03173B3Bu, 0x07E80C1Fu};
    QCOMPARE(call.args, expected);
    QCOMPARE(window.lblSettingDateTime->text(),
             QStringLiteral("Set to reader: 1 Jan 2025  00:00:00"));
    QCOMPARE(clock.reads, 2);
    QVERIFY(window.clockSet());
}

// The label follows the user's short date and long time formats, without the time zone that Qt's
// long time patterns carry, wherever the pattern has it.
void IdentityStepTest::clockLabelHasNoTimeZone_data() {
    // The expected labels depend on the locale data built into Qt, so a Qt upgrade can change a
    // row without any change in the window.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("label");

    QTest::newRow("en_US, zone last") << "en_US"
                                      << "Set to reader: 3/15/24  2:05:09 PM";
    QTest::newRow("de_DE, zone last") << "de_DE"
                                      << "Set to reader: 15.03.24  14:05:09";
    // The brackets must go along with the zone, or an empty pair would stay behind the time.
    QTest::newRow("es_ES, zone in brackets") << "es_ES"
                                             << "Set to reader: 15/3/24  14:05:09";
    QTest::newRow("zh_CN, zone first") << "zh_CN"
                                       << "Set to reader: 2024/3/15  14:05:09";
    QTest::newRow("ko_KR, day period first")
        << "ko_KR"
        << QStringLiteral(u"Set to reader: 24. 3. 15.  \uC624\uD6C4 2\uC2DC 5\uBD84 9\uCD08");
    QTest::newRow("bg_BG, quoted text before the zone")
        << "bg_BG" << QStringLiteral(u"Set to reader: 15.03.24 \u0433.  14:05:09 \u0447.");
    QTest::newRow("ja_JP, no blank but before the zone")
        << "ja_JP"
        << QStringLiteral(u"Set to reader: 2024/03/15  14\u6642"
                          "05\u5206"
                          "09\u79D2");
}

void IdentityStepTest::clockLabelHasNoTimeZone() {
    QFETCH(QString, locale);
    QFETCH(QString, label);

    QLocale::setDefault(QLocale(locale));
    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    ScriptedClock clock;
    // One reading serves every read. The afternoon hour brings out 12-hour patterns, and the
    // single-digit month, minute and second show where a locale pads with zeros.
    clock.readings = {QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))};
    window.setClock(clock.clock());

    QTest::mouseClick(window.btnSetupRtc, Qt::LeftButton);

    QCOMPARE(window.lblSettingDateTime->text(), label);
    QVERIFY(window.clockSet());
}

void IdentityStepTest::fatalPath_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("function");
    QTest::addColumn<quint32>("result");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("version, timeout")
        << int(Version) << QStringLiteral("GetVersionStr") << 4u
        << QStringLiteral("Status: Exchange timeout") << QStringLiteral("Cannot get version");
    QTest::newRow("serial, CRC") << int(Serial) << QStringLiteral("ReadSerial") << 3u
                                 << QStringLiteral("Status: Invalid CRC")
                                 << QStringLiteral("Cannot read serial");
    QTest::newRow("clock, unknown code with high bits")
        << int(Clock) << QStringLiteral("SetDateTime") << 0x10007u
        << QStringLiteral("Status: UNKNOWN") << QStringLiteral("Cannot setup RTC");
}

void IdentityStepTest::fatalPath() {
    QFETCH(int, button);
    QFETCH(QString, function);
    QFETCH(quint32, result);
    QFETCH(QString, status);
    QFETCH(QString, message);

    Wizard wizard;
    wizard.openConnected();
    TfrmMain& window = wizard.window();
    // Two of the three succeed first, so a failure must not enable "Continue" nor show a value.
    for (int other : {Version, Serial, Clock})
        if (other != button)
            QTest::mouseClick(ButtonOf(window, other), Qt::LeftButton);
    // Taken after the two successful presses and before the failure, so a field cleared or
    // overwritten by the failing call shows up.
    const QString versionBefore = window.edtReaderVersion->text();
    const QString serialBefore = window.edtReaderSerial->text();
    const QString clockBefore = window.lblSettingDateTime->text();
    fake::SetResult(function.toStdString(), result);
    fake::ClearCalls();
    // The box is shown while the status line already tells the code.
    QString statusAtBox;
    // The lambda runs inside the click below, while the box is open, and the locals it captures by
    // reference outlive that click. Reading the status before pressing OK shows that it was
    // written before the box was answered.
    wizard.modals().expect([&](QWidget* box, const SeenModal& seen) {
        statusAtBox = wizard.status();
        ModalAnswerer::ClickButton(QStringLiteral("OK"))(box, seen);
    });

    QTest::mouseClick(ButtonOf(window, button), Qt::LeftButton);

    QCOMPARE(statusAtBox, status);
    QCOMPARE(int(wizard.modals().seen().size()), 2);
    const SeenModal& box = wizard.modals().seen().back();
    QCOMPARE(box.text, QStringLiteral("Error: ") + message +
                           QStringLiteral(".\r\nProgram will be terminated"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(box.title, QGuiApplication::applicationDisplayName());
    QCOMPARE(wizard.modals().unanswered(), 0);

    // The call, then one DllStop without asking whether the library runs.
    QStringList calls;
    for (const std::string& name : fake::CallNames())
        calls << QString::fromStdString(name);
    QCOMPARE(calls, QStringList({function, QStringLiteral("DllStop")}));
    // Nothing shown from the failed call; the flags and "Continue" stay as they were.
    QCOMPARE(window.edtReaderVersion->text(), versionBefore);
    QCOMPARE(window.edtReaderSerial->text(), serialBefore);
    QCOMPARE(window.lblSettingDateTime->text(), clockBefore);
    QVERIFY(!window.btnGoStep3->isEnabled());
    // Exactly 2 flags are set: the earlier successes keep theirs and the failed call adds none.
    QCOMPARE(int(window.versionRead()) + int(window.serialRead()) + int(window.clockSet()), 2);

    // The program ends once the handler has returned; the close event does not run.
    QVERIFY(MainLoopEnds());
    // Counted again after the loop has ended: leaving it must add neither a second DllStop nor a
    // DllStarted query.
    QVERIFY2(fake::CountOf("DllStarted") == 0 && fake::CountOf("DllStop") == 1,
             fake::LogText().c_str());
    // Closing would hide the window, so a visible one shows that the program did not end through a
    // close.
    QVERIFY(window.isVisible());
}

QTEST_MAIN(IdentityStepTest)
#include "IdentityStepTest.moc"
