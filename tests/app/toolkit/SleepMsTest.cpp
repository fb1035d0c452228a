#include "app/toolkit/SleepMs.h"

#include "tests/support/JoiningThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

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

// Calls `steps` on `to`'s thread, each as an event posted from another thread after its delay
// (from the start), as the accessibility bus's own thread hands over the calls it receives.
// Declared after what its steps use, so that it is joined before those go.
zelkor::test::JoiningThread
PostFromAnotherThread(QObject* to, std::vector<std::pair<int, std::function<void()>>> steps) {
    return zelkor::test::JoiningThread([to, steps = std::move(steps)] {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [afterMs, step] : steps) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(afterMs));
            QMetaObject::invokeMethod(to, step, Qt::QueuedConnection);
        }
    });
}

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
    void postedEventsServedWhileInputAndHandlersWait();
    void shortcutOfAHeldKeyFiresAfterThePause();
    void handlersOutsideAPauseRunAtOnce();
    void sleepsUntilSomethingIsPosted();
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

// The thread's context switches so far: each time it went to sleep and was woken, or was put off.
long ThreadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// A pause with nothing posted sleeps through: its thread is woken a few times at most (by the
// pause's end, and by whatever the machine does), not once a millisecond. One posted from
// another thread wakes it, and is delivered at once.
void SleepMsTest::sleepsUntilSomethingIsPosted() {
    QElapsedTimer clock;
    Recorder window(clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const long before = ThreadSwitches();
    SleepMs(200);
    const long quiet = ThreadSwitches() - before;
    QVERIFY2(quiet <= 20, qPrintable(QString::number(quiet) + " wake-ups in 200 ms"));

    clock.start();
    zelkor::test::JoiningThread bus =
        PostFromAnotherThread(&window, {{50, [&] { window.note(QStringLiteral("call")); }}});
    SleepMs(200);
    bus.join();
    QCOMPARE(window.seen, QStringList{QStringLiteral("call")});
    QVERIFY2(window.at.front() < 150, qPrintable(QString::number(window.at.front())));
}

// Inside a pause of 200 ms: an event posted from another thread (standing for a call over the
// accessibility bus) is delivered at once, while keys posted meanwhile and handlers asked for
// meanwhile wait, in their order, until the pause is over. A timer waits as well.
void SleepMsTest::postedEventsServedWhileInputAndHandlersWait() {
    QElapsedTimer clock;
    Recorder window(clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool inPauseAtCall = false;
    bool lastInPause = false;
    // Not 0 ms, which Qt posts as an event instead of starting a timer.
    QTimer::singleShot(1, &window, [&] { window.note(QStringLiteral("timer")); });
    clock.start();
    zelkor::test::JoiningThread bus = PostFromAnotherThread(
        &window, {{10,
                   [&] {
                       window.note(QStringLiteral("call"));
                       inPauseAtCall = InPause();
                       PostKey(&window, Qt::Key_A, QStringLiteral("a"));
                   }},
                  // Held past the pause, perhaps past a failed check's return: it notes
                  // only into a window that is still there.
                  {30,
                   [&] {
                       RunOutsidePause([to = QPointer<Recorder>(&window)] {
                           if (to) {
                               to->note(QStringLiteral("handler"));
                           }
                       });
                   }},
                  {50, [&] {
                       PostKey(&window, Qt::Key_B, QStringLiteral("b"));
                       // Comes after the key, in order: the key was held by the pause if this
                       // look found it still on (see the held shortcut's case).
                       QMetaObject::invokeMethod(
                           &window, [&] { lastInPause = InPause(); }, Qt::QueuedConnection);
                   }}});
    SleepMs(200);
    const qint64 pauseEnded = clock.elapsed();
    bus.join();
    QVERIFY(inPauseAtCall);
    // Keys and handlers that came after the pause would pass the checks below untried.
    QVERIFY2(lastInPause, "the last key came after the pause");
    QCOMPARE(window.seen, QStringList{QStringLiteral("call")});
    QVERIFY2(window.at.front() < 150, qPrintable(QString::number(window.at.front())));

    QVERIFY(QTest::qWaitFor([&] { return window.seen.size() == 5; }, 5000));
    QVERIFY(window.at.at(1) >= pauseEnded);
    // The timer's place among the rest is the event loop's matter.
    QStringList after = window.seen.mid(1);
    QVERIFY(after.removeOne(QStringLiteral("timer")));
    QCOMPARE(after, (QStringList{"key a", "handler", "key b"}));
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
    bool keyInPause = false;
    clock.start();
    zelkor::test::JoiningThread bus = PostFromAnotherThread(
        &window, {{5, [&] {
                       PostKey(&window, Qt::Key_Escape, QString());
                       // Posted events come in their order: this look comes after the key, so
                       // the key came inside the pause, where it is held, if the look did. A
                       // look at posting time alone would miss a key posted in the pause's
                       // last round, which the pause leaves to the event loop.
                       QMetaObject::invokeMethod(
                           &window, [&] { keyInPause = InPause(); }, Qt::QueuedConnection);
                   }}});
    SleepMs(100);
    bus.join();
    // A key that came after the pause would pass the check below untried.
    QVERIFY2(keyInPause, "Esc came after the pause");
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
