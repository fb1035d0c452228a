#pragma once

#include "convert/ResultCode.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <utility>

class AuditListView;
class IdleSlot;
class MaskedAddressEdit;
class PageControl;
class PageFocusEvents;
class PanelStatusBar;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class UpDown;

// The wizard window: four pages reached one after another by the program's own buttons.
// Controls keep the names the handlers know them by; tests reach them through the public members.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(IdleSlot& idle, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The audit page's idle handler: one poll of the reader per call.
    void AuditHandler(QObject* Sender, bool& Done);

    // Read-only views of the window's state, for tests.
    ResultCode lastResult() const { return res; }
    bool versionRead() const { return Step2Ver; }
    bool serialRead() const { return Step2Serial; }
    bool clockSet() const { return Step2DTime; }
    bool hasStoredHandler() const { return static_cast<bool>(StoredHandler); }

    // Where the clock step reads the PC's local time; tests put a scripted clock here.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    PageControl* pgcPages = nullptr;
    QWidget* tbsStep1 = nullptr;
    QWidget* tbsStep2 = nullptr;
    QWidget* tbsStep3 = nullptr;
    QWidget* tnsStep4 = nullptr;
    PanelStatusBar* sbrStatus = nullptr;

    // Page 1
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    MaskedAddressEdit* edtIP = nullptr;
    MaskedAddressEdit* edtSrv = nullptr;
    QPushButton* btnDoStep1 = nullptr;

    // Page 2
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* btnReadVersion = nullptr;
    QLineEdit* edtReaderVersion = nullptr;
    QPushButton* btnReadSerial = nullptr;
    QLineEdit* edtReaderSerial = nullptr;
    QPushButton* btnSetupRtc = nullptr;
    QLabel* lblSettingDateTime = nullptr;
    QPushButton* btnGoStep3 = nullptr;

    // Page 3
    QLabel* Label5 = nullptr;
    QLabel* Label10 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label8 = nullptr;
    QCheckBox* cbxChanActive1 = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* edtMemTimeMon1 = nullptr;
    UpDown* udMemTime1 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* edtDumpinMon1 = nullptr;
    UpDown* udDumping1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label15 = nullptr;
    QCheckBox* cbxChanActive2 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* edtMemTimeMon2 = nullptr;
    UpDown* udMemTime2 = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* edtDumpinMon2 = nullptr;
    UpDown* udDumping2 = nullptr;
    QPushButton* btnWriteSettings = nullptr;
    QPushButton* btnReadSettings = nullptr;
    QPushButton* btnGoStep4 = nullptr;

    // Page 4
    QFrame* Panel1 = nullptr;
    QLabel* Label9 = nullptr;
    AuditListView* lvAudit = nullptr;
    QPushButton* btnClearAudit = nullptr;
    QCheckBox* cbxClearReaderTransactions = nullptr;
    QPushButton* btnFinish = nullptr;

protected:
    // Tests drive the private handlers through this.
    friend struct TfrmMainTestAccess;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void bindEvents();
    void goToNextPage();
    void enableStep3WhenReady();
    // A handler of the window as Qt calls it: errors go to the default error box, once the program
    // is ending (a fatal error, the window closed) it does nothing at all, and inside a pause it
    // waits for the pause to end.
    static std::function<void()> Handler(TfrmMain* window, void (TfrmMain::*handler)());
    // A fatal error has run or the window has closed; the program only waits to end.
    static bool ending();

    void FormCreate();
    void FormShow();
    void FormClose();
    ResultCode ShowStatus(ResultCode Code);

    void btnDoStep1Click();
    void btnReadVersionClick();
    void btnReadSerialClick();
    void btnSetupRtcClick();
    void btnGoStep3Click();
    void tbsStep3Enter();
    void btnReadSettingsClick();
    void btnWriteSettingsClick();
    void btnGoStep4Click();
    void tnsStep4Enter();
    void tnsStep4Exit();
    void btnClearAuditClick();
    void btnFinishClick();

    ResultCode res = 0;
    bool Step2Ver = false;
    bool Step2Serial = false;
    bool Step2DTime = false;
    std::function<void(QObject* sender, bool& done)> StoredHandler;
    // AuditHandler is in the idle slot: the focus is in the audit page.
    bool auditPolling_ = false;
    IdleSlot& idle_;
    PageFocusEvents* pageEvents_ = nullptr;
    Clock clock_ = &QDateTime::currentDateTime;
    bool shown_ = false;
};

extern TfrmMain* frmMain;

// Reports a library failure that the wizard cannot go on from, stops the library and asks the
// program to end; the caller ends its handler.
void FatalError(const QString& Msg);
