#include "WindowTestSupport.h"

#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/PanelStatusBar.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>

namespace {

// Calls a function when it receives any event; posted at the lowest priority it runs after
// everything else posted so far.
class LastInLine : public QObject {
public:
    explicit LastInLine(std::function<void()> action) : action_(std::move(action)) {}
    bool event(QEvent*) override {
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

constexpr int kNotEnded = 1;

} // namespace

QStringList VisibleTopLevels() {
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            shown << QString::fromLatin1(top->metaObject()->className());
        }
    }
    return shown;
}

bool SpinUntil(const std::function<bool()>& condition, int budgetMs) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (condition())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(budgetMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void SpinIdlePasses(int passes) {
    int seen = 0;
    QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, [&seen] { ++seen; });
    SpinUntil([&seen, passes] { return seen >= passes; });
    QObject::disconnect(counting);
}

bool MainLoopEnds() {
    // A loop started after the loops were told to end returns -1 at once; otherwise it runs
    // until the last posted event, or until the end request among them ends it with 0.
    QEventLoop loop;
    LastInLine last([&loop] {
        if (loop.isRunning())
            loop.exit(kNotEnded);
    });
    QCoreApplication::postEvent(&last, new QEvent(QEvent::User), INT_MIN);
    const int result = loop.exec();
    if (result == kNotEnded)
        return false;
    // The loops were told to end; a run of the application's own loop clears that again.
    LastInLine quit([] { QCoreApplication::exit(0); });
    QCoreApplication::postEvent(&quit, new QEvent(QEvent::User), INT_MIN);
    QCoreApplication::exec();
    return true;
}

Wizard::Wizard() {
    fake::Reset();
    idle_ = std::make_unique<IdleSlot>();
    window_ = std::make_unique<TfrmMain>(*idle_);
    frmMain = window_.get();
    warning_ = std::make_unique<TfrmWarning>();
    frmWarning = warning_.get();
}

Wizard::~Wizard() {
    // An end request left behind would end the next test's first modal loop.
    MainLoopEnds();
    frmWarning = nullptr;
    warning_.reset();
    window_.reset();
    idle_.reset();
    fake::Reset();
}

void Wizard::show(ModalAnswerer::Answer warningAnswer) {
    modals_.expect(std::move(warningAnswer));
    window_->show();
}

void Wizard::open() {
    show(ModalAnswerer::ClickButton(QStringLiteral("OK")));
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(window_->pgcPages->activePageIndex(), 0);
    // The user's first click puts the focus into the page.
    window_->edtIP->setFocus(Qt::MouseFocusReason);
}

void Wizard::openConnected() {
    open();
    window_->btnDoStep1->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(window_->btnDoStep1, Qt::LeftButton);
    QCOMPARE(window_->pgcPages->activePageIndex(), 1);
}

void Wizard::completeIdentity() {
    for (QPushButton* button :
         {window_->btnReadVersion, window_->btnReadSerial, window_->btnSetupRtc})
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(window_->btnGoStep3->isEnabled());
}

QString Wizard::status() const {
    return window_->sbrStatus->panelText(1);
}
