#include "SleepMs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// The pause between polls: at least its length, the user's input and the program's handlers
// kept out until it is over, while Qt's own work (the accessibility bus among it) goes on.

namespace {

// A window that notes every key it receives and every run of the handlers the test gives it, in
// one list, with the time since the pause began.
class Recorder : public QWidget {
public:
    explicit Recorder(const QElapsedTimer& clock) : clock_(clock) {
        setFocusPolicy(Qt::StrongFocus);
        resize(100, 100);
    }

    void note(const QString& what) { seen << what, at << clock_.elapsed(); }

    QStringList seen;
    QList<qint64> at;

protected:
    void keyPressEvent(QKeyEvent* e) override { note(QStringLiteral("key ") + e->text()); }

private:
    const QElapsedTimer& clock_;
};

void PostKey(QWidget* to, Qt::Key key, const QString& text) {
    // As the accessibility bridge hands back a key that assistive technology did not take.
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

class SleepMsTest : public QObject {
    Q_OBJECT

private slots:
    void lastsAtLeastItsLength_data();
    void lastsAtLeastItsLength();
    void qtWorksWhileInputAndHandlersWait();
    void shortcutOfAHeldKeyFiresAfterThePause();
    void handlersOutsideAPauseRunAtOnce();
};

void SleepMsTest::lastsAtLeastItsLength_data() {
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("short pause") << 20;
    QTest::newRow("a poll's pause") << 200;
}

void SleepMsTest::lastsAtLeastItsLength() {
    QFETCH(int, ms);
    QElapsedTimer clock;
    clock.start();
    SleepMs(ms);
    const qint64 slept = clock.elapsed();
    // Never shorter; a loaded machine may make it longer.
    QVERIFY2(slept >= qMax(ms, 0), qPrintable(QString::number(slept)));
    QVERIFY(!InPause());
}

// Inside a pause of 200 ms: a timer of Qt's (standing for a call over the accessibility bus) runs
// at once, while keys posted meanwhile and handlers asked for meanwhile wait, in their order,
// until the pause is over.
void SleepMsTest::qtWorksWhileInputAndHandlersWait() {
    QElapsedTimer clock;
    Recorder window(clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool inPauseAtTimer = false;
    QTimer::singleShot(10, &window, [&] {
        window.note(QStringLiteral("timer"));
        inPauseAtTimer = InPause();
        PostKey(&window, Qt::Key_A, QStringLiteral("a"));
    });
    QTimer::singleShot(30, &window,
                       [&] { RunOutsidePause([&] { window.note(QStringLiteral("handler")); }); });
    QTimer::singleShot(50, &window, [&] { PostKey(&window, Qt::Key_B, QStringLiteral("b")); });
    clock.start();
    SleepMs(200);
    const qint64 pauseEnded = clock.elapsed();
    QVERIFY(inPauseAtTimer);
    QCOMPARE(window.seen, QStringList{QStringLiteral("timer")});
    QVERIFY2(window.at.front() < 150, qPrintable(QString::number(window.at.front())));

    QVERIFY(QTest::qWaitFor([&] { return window.seen.size() == 4; }, 5000));
    QCOMPARE(window.seen, (QStringList{"timer", "key a", "handler", "key b"}));
    QVERIFY(window.at.at(1) >= pauseEnded);
}

// Esc posted during the pause: its shortcut is not tried inside the pause, and fires after it.
void SleepMsTest::shortcutOfAHeldKeyFiresAfterThePause() {
    QElapsedTimer clock;
    Recorder window(clock);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, &window, [&] {
        window.note(InPause() ? QStringLiteral("shortcut in pause") : QStringLiteral("shortcut"));
    });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setFocus();
    QTimer::singleShot(5, &window, [&] { PostKey(&window, Qt::Key_Escape, QString()); });
    clock.start();
    SleepMs(100);
    QCOMPARE(window.seen, QStringList());
    QVERIFY(QTest::qWaitFor([&] { return !window.seen.isEmpty(); }, 5000));
    QCOMPARE(window.seen, QStringList{QStringLiteral("shortcut")});
}

void SleepMsTest::handlersOutsideAPauseRunAtOnce() {
    int runs = 0;
    RunOutsidePause([&] { ++runs; });
    QCOMPARE(runs, 1);
}

QTEST_MAIN(SleepMsTest)
#include "SleepMsTest.moc"
