// Page 1: both addresses to the library, the library started, page 2 opened when it runs.
#include "WindowTestSupport.h"

#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/PanelStatusBar.h"

#include <QPushButton>
#include <QTest>

namespace {

using Log = std::vector<fake::Call>;

Log ConnectCalls(std::uint32_t reader, std::uint32_t server) {
    return {{"SetReaderIp", {reader}},
            {"SetServerIp", {server}},
            {"DllStart", {1}},
            {"DllStarted", {}}};
}

bool SameLog(const Log& a, const Log& b) {
    // Sizes are compared first because the loop indexes b by a's length; a missing or an extra
    // call fails here.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].args != b[i].args)
            return false;
    return true;
}

// Opens the window on page 1 and types the addresses in; an empty one keeps the window's default.
TfrmMain& OpenWithAddresses(Wizard& wizard, const QString& reader, const QString& host) {
    wizard.open();
    TfrmMain& window = wizard.window();
    if (!reader.isEmpty())
        window.edtIP->setMaskedText(reader);
    if (!host.isEmpty())
        window.edtSrv->setMaskedText(host);
    return window;
}

} // namespace

// Each test builds its own Wizard and shares no fields with the others. A slot named like a test
// plus _data supplies its rows, and Qt Test runs the test once per row.
class ConnectStepTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void addresses_data();
    void addresses();
    void outcome_data();
    void outcome();
    void retryRepeatsEverything();
    void groupAboveByteRefused_data();
    void groupAboveByteRefused();
};

// Qt Test runs this after each row, even one that stopped at a failed check, when the test's local
// Wizard is already gone. A window or box still visible now was left behind by that row.
void ConnectStepTest::cleanup() {
    QCOMPARE(VisibleTopLevels(), QStringList());
}

void ConnectStepTest::addresses_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("host");
    QTest::addColumn<quint32>("readerNumber");
    QTest::addColumn<quint32>("hostNumber");

    QTest::newRow("defaults") << QString() << QString() << 0xC0A800C7u << 0xC0A80048u;
    QTest::newRow("loopback") << QStringLiteral("127.0.0.199") << QStringLiteral("127.0.0.72")
                              << 0x7F0000C7u << 0x7F000048u;
    // Blank groups count as 0 and blanks beside digits are skipped: 10, 1, blank, blank packs to
    // 0x0A010000, and a wholly blank host is sent as 0 instead of being refused.
    QTest::newRow("empty groups send 0")
        << QStringLiteral("10 .  1.   .   ") << QStringLiteral("   .   .   .   ") << 0x0A010000u
        << 0x00000000u;
    QTest::newRow("all 255") << QStringLiteral("255.255.255.255")
                             << QStringLiteral("127.  1.  0.  9") << 0xFFFFFFFFu << 0x7F010009u;
}

void ConnectStepTest::addresses() {
    QFETCH(QString, reader);
    QFETCH(QString, host);
    QFETCH(quint32, readerNumber);
    QFETCH(quint32, hostNumber);

    Wizard wizard;
    TfrmMain& window = OpenWithAddresses(wizard, reader, host);
    // Both results are nonzero, yet the connect must go on. 0x10003 has 3 in its low 16 bits,
    // which differs from the reader's 2, so lastResult() shows below which call it came from, and
    // that DllStart and DllStarted do not overwrite it.
    fake::SetResult("SetReaderIp", 2);
    fake::SetResult("SetServerIp", 0x10003);
    // As a connect finds them after an earlier run of page 2, so that clearing them shows.
    TfrmMainTestAccess::SetStep2Done(window);
    // Without these checks, the final ones for cleared flags would also pass if the flags had
    // never been set.
    QVERIFY(window.btnGoStep3->isEnabled());
    QVERIFY(window.versionRead() && window.serialRead() && window.clockSet());

    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);

    QVERIFY2(SameLog(fake::Calls(), ConnectCalls(readerNumber, hostNumber)),
             fake::LogText().c_str());
    // Neither address result is tested; the host's stays behind, cut to 16 bits.
    QCOMPARE(int(window.lastResult()), 3);
    QCOMPARE(window.pgcPages->activePageIndex(), 1);
    QCOMPARE(wizard.status(), QStringLiteral("Status: OK"));
    QVERIFY(!window.btnGoStep3->isEnabled());
    QVERIFY(!window.versionRead());
    QVERIFY(!window.serialRead());
    QVERIFY(!window.clockSet());
}

void ConnectStepTest::outcome_data() {
    QTest::addColumn<quint32>("startResult");
    QTest::addColumn<quint32>("startedResult");
    QTest::addColumn<bool>("runs");

    QTest::newRow("started") << 0u << 1u << true;
    // The result of DllStart does not decide: 4 still leads to page 2 as long as DllStarted
    // reports running.
    QTest::newRow("DllStart fails, DllStarted says running") << 4u << 1u << true;
    QTest::newRow("DllStart succeeds, DllStarted says not running") << 0u << 0u << false;
    // Only the low 16 bits of DllStarted count: 0x10000 leaves 0 and means not running, while
    // 0xFFFF0001 leaves 1.
    QTest::newRow("only high bits set") << 0u << 0x10000u << false;
    QTest::newRow("high and low bits set") << 0u << 0xFFFF0001u << true;
    // 0x8000 is negative as a signed 16-bit number and has an empty low byte, so a test for
    // greater than zero, or of one byte, would get this row wrong.
    QTest::newRow("low bits only in the top of the word") << 0u << 0x8000u << true;
}

void ConnectStepTest::outcome() {
    QFETCH(quint32, startResult);
    QFETCH(quint32, startedResult);
    QFETCH(bool, runs);

    Wizard wizard;
    wizard.open();
    fake::SetResult("DllStart", startResult);
    fake::SetResult("DllStarted", startedResult);
    TfrmMainTestAccess::SetStep2Done(wizard.window());

    QTest::mouseClick(wizard.window().btnDoStep1, Qt::LeftButton);

    // The same four calls are expected in every row, so a failing DllStart must not keep
    // DllStarted from being asked.
    QVERIFY2(SameLog(fake::Calls(), ConnectCalls(0xC0A800C7u, 0xC0A80048u)),
             fake::LogText().c_str());
    QCOMPARE(wizard.window().pgcPages->activePageIndex(), runs ? 1 : 0);
    QCOMPARE(wizard.status(),
             runs ? QStringLiteral("Status: OK") : QStringLiteral("Status: Interface error"));
    // Page 2 starts over after a connect; a failed one changes nothing.
    QCOMPARE(wizard.window().btnGoStep3->isEnabled(), !runs);
    QCOMPARE(wizard.window().versionRead(), !runs);
    QCOMPARE(wizard.window().serialRead(), !runs);
    QCOMPARE(wizard.window().clockSet(), !runs);
    QVERIFY(!MainLoopEnds());
}

void ConnectStepTest::retryRepeatsEverything() {
    Wizard wizard;
    wizard.open();
    TfrmMain& window = wizard.window();
    // The queued 0 serves one DllStarted call; the second press gets the fake's usual result,
    // which counts as running.
    fake::QueueResult("DllStarted", 0);

    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);
    QCOMPARE(window.pgcPages->activePageIndex(), 0);
    QCOMPARE(wizard.status(), QStringLiteral("Status: Interface error"));
    // The user corrects the reader's address and tries again.
    window.edtIP->setMaskedText(QStringLiteral("127.0.0.199"));
    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);

    // Eight calls in all: the second press sends the unchanged host again and repeats DllStart,
    // and only the reader's number goes from 0xC0A800C7 to 0x7F0000C7.
    Log expected = ConnectCalls(0xC0A800C7u, 0xC0A80048u);
    const Log second = ConnectCalls(0x7F0000C7u, 0xC0A80048u);
    expected.insert(expected.end(), second.begin(), second.end());
    QVERIFY2(SameLog(fake::Calls(), expected), fake::LogText().c_str());
    QCOMPARE(window.pgcPages->activePageIndex(), 1);
    QCOMPARE(wizard.status(), QStringLiteral("Status: OK"));
}

void ConnectStepTest::groupAboveByteRefused_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("message");

    // A group takes three digits, so values up to 999 can be typed; the message counts groups from
    // 1 and quotes the value.
    QTest::newRow("reader, last group")
        << QStringLiteral("192.168.0  .300") << QString()
        << QStringLiteral("Reader IP address: group 4 is 300, but a group can be at most 255.");
    QTest::newRow("reader, first group")
        << QStringLiteral("256.  0.  0.  1") << QString()
        << QStringLiteral("Reader IP address: group 1 is 256, but a group can be at most 255.");
    QTest::newRow("host, third group")
        << QString() << QStringLiteral("192.168.999.  1")
        << QStringLiteral("Host IP address: group 3 is 999, but a group can be at most 255.");
    QTest::newRow("both: the reader's is reported")
        << QStringLiteral("10 .  0.  0.777") << QStringLiteral("300.  0.  0.  1")
        << QStringLiteral("Reader IP address: group 4 is 777, but a group can be at most 255.");
}

void ConnectStepTest::groupAboveByteRefused() {
    QFETCH(QString, reader);
    QFETCH(QString, host);
    QFETCH(QString, message);

    Wizard wizard;
    TfrmMain& window = OpenWithAddresses(wizard, reader, host);
    // The answer has to be queued before the click, because a modal box holds up the click until
    // something closes it.
    wizard.modals().expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));

    QTest::mouseClick(window.btnDoStep1, Qt::LeftButton);

    // The handler's error reaches the default error box, with its full stop.
    QCOMPARE(int(wizard.modals().seen().size()), 2);
    const SeenModal& box = wizard.modals().seen().back();
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(box.title, QGuiApplication::applicationDisplayName());
    // Refused before any library call, and nothing else changed.
    QVERIFY2(fake::Calls().empty(), fake::LogText().c_str());
    QCOMPARE(window.pgcPages->activePageIndex(), 0);
    // An empty status tells a refused address from a failed connect, which writes "Status:
    // Interface error".
    QCOMPARE(wizard.status(), QString());
    QVERIFY(!MainLoopEnds());
}

QTEST_MAIN(ConnectStepTest)
#include "ConnectStepTest.moc"
