#include "app/toolkit/IdleSlot.h"

#include "app/toolkit/SleepMs.h"
#include "convert/TextHelpers.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/ModalAnswerer.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <thread>

namespace {

// Spins a real event loop (only a loop that waits goes idle) until quit, with a generous safety
// stop so that a broken idle slot fails the test instead of hanging it. Returns false when the
// safety stop ended the loop.
bool SpinUntilQuit(QEventLoop& loop) {
    bool stoppedBySafety = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, [&] {
        stoppedBySafety = true;
        loop.quit();
    });
    safety.start(5000);
    loop.exec();
    return !stoppedBySafety;
}

} // namespace

class IdleSlotTest : public QObject {
    Q_OBJECT

private slots:
    void calledWhenTheLoopIdles();
    void calledAgainWhileNotDone_data();
    void calledAgainWhileNotDone();
    void stopsWhenTheHandlerIsRemoved();
    void neverRunByProcessEvents();
    void notReentered();
    void notRunInsideAPause();
    void handlerErrorGoesToTheErrorBox();
    void calledInsideAModalLoop();
};

void IdleSlotTest::calledWhenTheLoopIdles() {
    IdleSlot slot;
    QEventLoop loop;
    int calls = 0;
    QObject* seenSender = nullptr;
    slot.setHandler([&](QObject* sender, bool& done) {
        ++calls;
        seenSender = sender;
        QVERIFY(done); // the handler is offered done = true
        loop.quit();
    });
    QVERIFY(SpinUntilQuit(loop));
    QCOMPARE(calls, 1);
    QCOMPARE(seenSender, &slot);
}

void IdleSlotTest::calledAgainWhileNotDone_data() {
    QTest::addColumn<int>("callsBeforeDone");
    QTest::newRow("done at once") << 1;
    QTest::newRow("three rounds") << 3;
    QTest::newRow("twenty rounds") << 20;
}

// With nothing else in the queue, only the slot's own wake-up can bring the next call.
void IdleSlotTest::calledAgainWhileNotDone() {
    QFETCH(int, callsBeforeDone);
    IdleSlot slot;
    QEventLoop loop;
    int calls = 0;
    slot.setHandler([&](QObject*, bool& done) {
        ++calls;
        done = calls >= callsBeforeDone;
        if (done) {
            // One idle call after done shows the slot does not keep polling by itself.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
    });
    QVERIFY(SpinUntilQuit(loop));
    QCOMPARE(calls, callsBeforeDone);
}

void IdleSlotTest::stopsWhenTheHandlerIsRemoved() {
    IdleSlot slot;
    QEventLoop loop;
    int calls = 0;
    slot.setHandler([&](QObject*, bool& done) {
        ++calls;
        done = false;
        if (calls == 3)
            slot.setHandler({});
    });
    QCOMPARE(bool(slot.handler()), true);
    // Watch the loop go idle a few more times after the removal, then stop it.
    int idleAfterRemoval = 0;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    auto watcher = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (slot.handler())
            return;
        if (++idleAfterRemoval == 5)
            loop.quit();
        else
            dispatcher->wakeUp();
    });
    QVERIFY(SpinUntilQuit(loop));
    disconnect(watcher);
    QCOMPARE(calls, 3);
    QCOMPARE(idleAfterRemoval, 5);
}

// The processing of events inside a step (the status line) must never poll.
void IdleSlotTest::neverRunByProcessEvents() {
    IdleSlot slot;
    QEventLoop loop;
    int calls = 0;
    int callsInsideProcessing = -1;
    slot.setHandler([&](QObject*, bool& done) {
        ++calls;
        done = false;
    });
    QTimer::singleShot(0, &loop, [&] {
        const int before = calls;
        for (int i = 0; i < 20; ++i) {
            QTimer::singleShot(0, &loop, [] {});
            QCoreApplication::processEvents();
        }
        callsInsideProcessing = calls - before;
        slot.setHandler({});
        loop.quit();
    });
    QVERIFY(SpinUntilQuit(loop));
    QCOMPARE(callsInsideProcessing, 0);

    // Nor outside any loop.
    calls = 0;
    slot.setHandler([&](QObject*, bool& done) {
        ++calls;
        done = false;
    });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    slot.setHandler({});
    QCOMPARE(calls, 0);
}

void IdleSlotTest::notReentered() {
    IdleSlot slot;
    QEventLoop loop;
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    slot.setHandler([&](QObject*, bool& done) {
        ++depth;
        ++calls;
        deepest = qMax(deepest, depth);
        if (calls == 1) {
            // A nested loop goes idle too (as in a modal box); it must not call us again.
            QEventLoop nested;
            int nestedIdle = 0;
            auto* dispatcher = QAbstractEventDispatcher::instance();
            auto c = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &nested, [&] {
                if (++nestedIdle == 3)
                    nested.quit();
                else
                    dispatcher->wakeUp();
            });
            nested.exec();
            disconnect(c);
            done = false;
        } else {
            loop.quit();
        }
        --depth;
    });
    QVERIFY(SpinUntilQuit(loop));
    QCOMPARE(deepest, 1);
    QCOMPARE(calls, 2);
}

// A pause runs no handler of ours, the idle one included, whatever the dispatcher says meanwhile.
void IdleSlotTest::notRunInsideAPause() {
    IdleSlot slot;
    int calls = 0;
    slot.setHandler([&](QObject*, bool&) { ++calls; });
    auto* dispatcher = QAbstractEventDispatcher::instance();
    zelkor::test::JoiningThread bus([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QMetaObject::invokeMethod(
            &slot, [dispatcher] { emit dispatcher->aboutToBlock(); }, Qt::QueuedConnection);
    });
    SleepMs(100);
    bus.join();
    QCOMPARE(calls, 0);
    emit dispatcher->aboutToBlock();
    QCOMPARE(calls, 1);
    slot.setHandler({});
}

void IdleSlotTest::handlerErrorGoesToTheErrorBox() {
    IdleSlot slot;
    QEventLoop loop;
    int calls = 0;
    bool afterThrow = false;
    slot.setHandler([&](QObject*, bool& done) {
        ++calls;
        if (calls == 1) {
            done = false;
            throw ConvertError("'1x' is not a valid integer value");
        }
        afterThrow = true;
        loop.quit();
    });
    ModalAnswerer modals;
    modals.expect(ModalAnswerer::ClickButton(QStringLiteral("OK")));
    QVERIFY(SpinUntilQuit(loop));
    QCOMPARE(int(modals.seen().size()), 1);
    QCOMPARE(modals.seen().front().text, QStringLiteral("'1x' is not a valid integer value."));
    QCOMPARE(modals.seen().front().icon, QMessageBox::Critical);
    // The slot survives the error and polls on.
    QCOMPARE(calls, 2);
    QVERIFY(afterThrow);
}

// A modal window runs a loop of its own, which goes idle as well.
void IdleSlotTest::calledInsideAModalLoop() {
    IdleSlot slot;
    QDialog dialog;
    int calls = 0;
    slot.setHandler([&](QObject*, bool& done) {
        done = false;
        if (++calls == 3)
            dialog.accept();
    });
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, &dialog, &QDialog::reject);
    safety.start(5000);
    const int result = dialog.exec();
    slot.setHandler({});
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(calls, 3);
}

QTEST_MAIN(IdleSlotTest)
#include "IdleSlotTest.moc"
