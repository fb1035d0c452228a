#include "SleepMs.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

// The pause between polls blocks the thread for at least its length: nothing queued runs
// meanwhile.
class SleepMsTest : public QObject {
    Q_OBJECT

private slots:
    void processesNoEvents_data();
    void processesNoEvents();
};

void SleepMsTest::processesNoEvents_data() {
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("short pause") << 20;
    QTest::newRow("a poll's pause") << 200;
}

void SleepMsTest::processesNoEvents() {
    QFETCH(int, ms);
    bool postedRan = false;
    bool timerRan = false;
    QMetaObject::invokeMethod(
        this, [&] { postedRan = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, this, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    SleepMs(ms);
    const qint64 slept = clock.elapsed();
    // Never shorter; a loaded machine may make it longer.
    QVERIFY2(slept >= qMax(ms, 0), qPrintable(QString::number(slept)));
    QVERIFY(!postedRan);
    QVERIFY(!timerRan);
    QCoreApplication::processEvents();
    QVERIFY(postedRan);
}

QTEST_MAIN(SleepMsTest)
#include "SleepMsTest.moc"
