// Page 4: the reader's transactions listed as they arrive, polled from the application's idle
// handler while the focus is on the page.

#include "app/Main.h"
#include "app/audit/AuditListView.h"
#include "app/toolkit/IdleSlot.h"
#include "app/toolkit/Px.h"
#include "app/toolkit/SleepMs.h"
#include "convert/AuditPace.h"
#include <zelkor/ZelkorDll.h>

#include <QCheckBox>

namespace {
constexpr int ClearPauseMs = 100;

// AuditHandler bound to the window, as the idle slot takes it.
IdleSlot::IdleHandler AuditHandlerOf(TfrmMain* window) {
    return [window](QObject* sender, bool& done) { window->AuditHandler(sender, done); };
}
} // namespace

void TfrmMain::tnsStep4Enter() {
    // Set again on every entry, which undoes the user's resizing.
    lvAudit->setColumnWidths(AuditListView::kEntryWidths, Px);
    StoredHandler = idle_.handler();
    idle_.setHandler(AuditHandlerOf(this));
    auditPolling_ = true;
}

void TfrmMain::tnsStep4Exit() {
    auditPolling_ = false;
    idle_.setHandler(StoredHandler);
}

void TfrmMain::AuditHandler(QObject* Sender, bool& Done) {
    Q_UNUSED(Sender);
    if (ending())
        return;
    TransactionRecord rec{};
    // ShowStatus handles waiting input, so a Clear may run here and empty the list; the record
    // already fetched is still listed afterwards.
    if (ShowStatus(ToResultCode(AskTransaction(1, &rec))) == 0 && rec.eventCode != 0) {
        lvAudit->prependTransaction(rec);
    }
    // Paces polling at about five a second whatever happened.
    SleepMs(static_cast<int>(kAuditPollPause.count()));
    Done = false;
}

void TfrmMain::btnClearAuditClick() {
    lvAudit->clearRows();
    if (!cbxClearReaderTransactions->isChecked()) {
        return;
    }
    // No poll may reach the reader while its memory is being cleared.
    idle_.setHandler(StoredHandler);
    SleepMs(ClearPauseMs);
    ShowStatus(ToResultCode(ClearTransactions(1)));
    SleepMs(ClearPauseMs);
    // Esc clears also while the focus is on the page control, where polling is off; it comes
    // back only if it was on (and still is: the focus may have left while the clear ran).
    if (auditPolling_)
        idle_.setHandler(AuditHandlerOf(this));
}
