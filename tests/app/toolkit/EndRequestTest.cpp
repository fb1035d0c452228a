#include "app/toolkit/EndRequest.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// Runs the application's main loop as the program does; a generous safety stop returns -1 when
// the end request never ended it.
int RunMainLoop() {
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    safety.start(5000);
    return QCoreApplication::exec();
}

class CloseCounter : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        QWidget::closeEvent(e);
    }
};

} // namespace

class EndRequestTest : public QObject {
    Q_OBJECT

private slots:
    void endsTheMainLoop();
    void doesNotInterruptTheRunningHandler();
    void waitsBehindOtherPostedEvents();
    void pickedUpInNestedProcessingEndsTheLoopOnReturn();
    void doesNotCloseWindows();
    void pickedUpBeforeTheLoopRunsStillEndsIt();
};

void EndRequestTest::endsTheMainLoop() {
    RequestEnd();
    QCOMPARE(RunMainLoop(), 0);
}

void EndRequestTest::doesNotInterruptTheRunningHandler() {
    QStringList steps;
    QTimer::singleShot(0, [&] {
        steps << "before";
        RequestEnd();
        steps << "after request";
        QCoreApplication::processEvents();
        steps << "after processing";
    });
    QCOMPARE(RunMainLoop(), 0);
    QCOMPARE(steps, QStringList({"before", "after request", "after processing"}));
}

void EndRequestTest::waitsBehindOtherPostedEvents() {
    int probeResult = 0;
    QTimer::singleShot(0, [&] {
        RequestEnd();
        // Posted after the request, yet handled while the program still runs: the request has
        // the lowest priority. A loop started once the end is picked up would not run at all.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QEventLoop probe;
                QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
                probeResult = probe.exec();
            },
            Qt::QueuedConnection);
    });
    QCOMPARE(RunMainLoop(), 0);
    QCOMPARE(probeResult, 7);
}

void EndRequestTest::pickedUpInNestedProcessingEndsTheLoopOnReturn() {
    bool handlerFinished = false;
    bool postedAfterPickUpRan = false;
    QTimer::singleShot(0, [&] {
        RequestEnd();
        QCoreApplication::processEvents(); // picks the request up, as a status update would
        // Had the request not been picked up above, the main loop would run this before it.
        QMetaObject::invokeMethod(
            qApp, [&] { postedAfterPickUpRan = true; }, Qt::QueuedConnection);
        handlerFinished = true;
    });
    QCOMPARE(RunMainLoop(), 0);
    QVERIFY(handlerFinished);
    QVERIFY(!postedAfterPickUpRan);
    // Leave no stray event for the next test.
    QCoreApplication::processEvents();
    QVERIFY(postedAfterPickUpRan);
}

void EndRequestTest::doesNotCloseWindows() {
    CloseCounter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RequestEnd();
    QCOMPARE(RunMainLoop(), 0);
    QCOMPARE(window.closes, 0);
    QVERIFY(window.isVisible());
}

// As when the warning is refused in the show event, before the main loop has started.
void EndRequestTest::pickedUpBeforeTheLoopRunsStillEndsIt() {
    RequestEnd();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(RunMainLoop(), 0);
}

QTEST_MAIN(EndRequestTest)
#include "EndRequestTest.moc"
