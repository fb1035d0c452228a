/*
 * Builds the four-page wizard window and runs its life from first show to close. The constructor
 * makes the pages and their controls first, since the tab order, names and signal bindings need
 * them. Button clicks and page focus events reach their methods through Handler, which holds them
 * back during a pause and drops them once programEnding is set. Those methods report library
 * results through ShowStatus, which runs waiting events and may throw to abandon its caller.
 * FatalError and FormClose both set programEnding before stopping the library, so only the first
 * of them stops it.
 */
#include "Main.h"

#include "AccessibleNames.h"
#include "Appearance.h"
#include "Warning.h"
#include "app/audit/AuditListView.h"
#include "app/toolkit/CancelKey.h"
#include "app/toolkit/CaptionLeftCheckBox.h"
#include "app/toolkit/EndRequest.h"
#include "app/toolkit/HandlerGuard.h"
#include "app/toolkit/IdleSlot.h"
#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/MessageBox.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/PageFocusEvents.h"
#include "app/toolkit/PanelStatusBar.h"
#include "app/toolkit/Px.h"
#include "app/toolkit/SleepMs.h"
#include "app/toolkit/TextField.h"
#include "app/toolkit/UpDown.h"
#include <zelkor/ZelkorDll.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

// The destructor resets this pointer, but only while it still refers to the window being
// destroyed.
TfrmMain* frmMain = nullptr;

namespace {

// Set by FatalError and by the window's close: from then on the program is only waiting to end,
// and no handler may reach the stopped library or show a box again.
bool programEnding = false;

// The window as laid out, in 120 dpi figures.
constexpr int kClientWidth = 672;
constexpr int kClientHeight = 348;
// The status bar fills the bottom of the client area: 329 + 19 = 348, the client height. Change
// these three figures together.
constexpr int kStatusTop = 329;
constexpr int kStatusHeight = 19;
// The pages were drawn with their tabs showing; with every tab hidden the page control gives
// them the room of the tab row as well, and controls anchored to the bottom move down with it.
constexpr int kPageBorder = 4;
constexpr int kDrawnPageWidth = 664;
constexpr int kDrawnPageHeight = 298;
// 672 - 2 * 4 = 664, the same as the drawn width, so anchored controls do not move sideways.
constexpr int kPageWidth = kClientWidth - 2 * kPageBorder;
// 329 - 2 * 4 = 321, which is 23 more than the drawn 298. A RightBottom control laid out at y 259
// therefore lands at 282.
constexpr int kPageHeight = kStatusTop - 2 * kPageBorder;
const Growth kPageGrowth{QSize(kDrawnPageWidth, kDrawnPageHeight), QSize(kPageWidth, kPageHeight)};

QLabel* NewLabel(QWidget* parent, const QString& text, bool wrapped = false) {
    auto* label = new QLabel(text, parent);
    // Must be settled before PlaceControl sees the label: a wrapped label grows downwards there,
    // an unwrapped one sideways.
    label->setWordWrap(wrapped);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* NewTitle(QWidget* parent, const QString& text) {
    QLabel* label = NewLabel(parent, text);
    // The bold font is set before the title is placed, because PlaceControl measures the label in
    // the font it has at that moment.
    label->setFont(SansFont(8, true));
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

// The starting text has to agree with the start value given to the UpDown built on this edit: "3"
// with 3, "0" with 0.
QLineEdit* NewNumberEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    return edit;
}

// Call this before making the controls that sit inside the frame. They are its siblings, not its
// children, and Qt stacks later siblings on top.
QFrame* NewBevel(QWidget* parent) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return bevel;
}

// Tab order of a page, first to last; returns the last one for chaining on.
QWidget* ChainTabOrder(QWidget* previous, std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        // A null previous just starts a chain; otherwise each control is linked to the one before
        // it, so the order of the list is the tab order.
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    return previous;
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons, and the hints after it bring
// back only the title, the system menu and the close button. The idle slot is kept by reference,
// so it must outlive the window.
TfrmMain::TfrmMain(IdleSlot& idle, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      idle_(idle) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zelkor SDK Demo"));
    // Set before any child exists, so that controls without a font of their own inherit it and
    // PlaceControl measures their text in it.
    setFont(SansFont(8));
    setFixedSize(Px(kClientWidth), Px(kClientHeight));

    sbrStatus = new PanelStatusBar(this);
    sbrStatus->setGeometry(0, Px(kStatusTop), Px(kClientWidth), Px(kStatusHeight));

    pgcPages = new PageControl(this);
    pgcPages->setGeometry(0, 0, Px(kClientWidth), Px(kStatusTop));
    const int border = Px(kPageBorder);
    // The right and bottom margins are what is left after the border and the scaled page, so
    // rounding in Px goes into the margins and the page keeps its exact size. Unscaled, that is
    // 672 - 4 - 664 = 4 and 329 - 4 - 321 = 4.
    pgcPages->setContentsMargins(border, border, Px(kClientWidth) - border - Px(kPageWidth),
                                 Px(kStatusTop) - border - Px(kPageHeight));

    tbsStep1 = new QWidget;
    tbsStep2 = new QWidget;
    tbsStep3 = new QWidget;
    tnsStep4 = new QWidget;
    // The order of these calls fixes the page indices 0 to 3, on which goToNextPage and FormShow
    // rely.
    pgcPages->addPage(tbsStep1, QStringLiteral("Step1"));
    pgcPages->addPage(tbsStep2, QStringLiteral("Step2"));
    pgcPages->addPage(tbsStep3, QStringLiteral("Step3"));
    pgcPages->addPage(tnsStep4, QStringLiteral("Step4"));
    // PlaceControl works from kPageGrowth and never asks a page for its size, so the pages must be
    // given the same kPageWidth and kPageHeight.
    for (QWidget* page : {tbsStep1, tbsStep2, tbsStep3, tnsStep4})
        page->resize(Px(kPageWidth), Px(kPageHeight));

    // These four fill the control pointers of the class. Everything below that links, names or
    // connects controls has to stay after them.
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    // The window's tab order: the page control, then each page's controls in their own order.
    QWidget* last = ChainTabOrder(pgcPages, {edtIP, edtSrv, btnDoStep1});
    // The order does not follow the positions on the page: the clock button and Continue come
    // before the serial button.
    last = ChainTabOrder(last, {btnReadVersion, btnSetupRtc, btnGoStep3, edtReaderVersion,
                                btnReadSerial, edtReaderSerial});
    last =
        ChainTabOrder(last, {btnGoStep4, cbxChanActive1, udMemTime1, edtMemTimeMon1, edtDumpinMon1,
                             udDumping1, cbxChanActive2, udMemTime2, edtMemTimeMon2, edtDumpinMon2,
                             udDumping2, btnWriteSettings, btnReadSettings});
    // The returned control is dropped because the chain ends with this page.
    ChainTabOrder(last, {btnFinish, lvAudit, cbxClearReaderTransactions, btnClearAudit});

    // The layout was saved with the last page selected; the show event picks the first.
    pgcPages->setActivePageIndex(3);

    // Object names as the handlers know the controls, for test messages and style sheets.
    const std::pair<QWidget*, const char*> names[] = {
        {pgcPages, "pgcPages"},
        {tbsStep1, "tbsStep1"},
        {tbsStep2, "tbsStep2"},
        {tbsStep3, "tbsStep3"},
        {tnsStep4, "tnsStep4"},
        {sbrStatus, "sbrStatus"},
        {Label3, "Label3"},
        {Label1, "Label1"},
        {Label2, "Label2"},
        {Label4, "Label4"},
        {edtIP, "edtIP"},
        {edtSrv, "edtSrv"},
        {btnDoStep1, "btnDoStep1"},
        {Label6, "Label6"},
        {Label7, "Label7"},
        {btnReadVersion, "btnReadVersion"},
        {edtReaderVersion, "edtReaderVersion"},
        {btnReadSerial, "btnReadSerial"},
        {edtReaderSerial, "edtReaderSerial"},
        {btnSetupRtc, "btnSetupRtc"},
        {lblSettingDateTime, "lblSettingDateTime"},
        {btnGoStep3, "btnGoStep3"},
        {Label5, "Label5"},
        {Label10, "Label10"},
        {Bevel1, "Bevel1"},
        {Label8, "Label8"},
        {cbxChanActive1, "cbxChanActive1"},
        {Label13, "Label13"},
        {edtMemTimeMon1, "edtMemTimeMon1"},
        {udMemTime1, "udMemTime1"},
        {Label14, "Label14"},
        {edtDumpinMon1, "edtDumpinMon1"},
        {udDumping1, "udDumping1"},
        {Bevel2, "Bevel2"},
        {Label15, "Label15"},
        {cbxChanActive2, "cbxChanActive2"},
        {Label16, "Label16"},
        {edtMemTimeMon2, "edtMemTimeMon2"},
        {udMemTime2, "udMemTime2"},
        {Label17, "Label17"},
        {edtDumpinMon2, "edtDumpinMon2"},
        {udDumping2, "udDumping2"},
        {btnWriteSettings, "btnWriteSettings"},
        {btnReadSettings, "btnReadSettings"},
        {btnGoStep4, "btnGoStep4"},
        {Panel1, "Panel1"},
        {Label9, "Label9"},
        {lvAudit, "lvAudit"},
        {btnClearAudit, "btnClearAudit"},
        {cbxClearReaderTransactions, "cbxClearReaderTransactions"},
        {btnFinish, "btnFinish"}};
    // Each pointer is dereferenced here, so a control listed in the table must have been created
    // by one of the build methods.
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));

    // A new window is a new run of the wizard.
    programEnding = false;
    bindEvents();
    // Accessible names are made from the captions as they stand now, so this has to follow the
    // build methods.
    NameControlsForAccessibility(*this);
    // Centring uses the window's current size, so it must come after setFixedSize.
    CentreOnScreen(this);
    Guarded([this] { FormCreate(); })();
}

// The comparison keeps the pointer intact if it already refers to another window.
TfrmMain::~TfrmMain() {
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::buildPage1() {
    QWidget* page = tbsStep1;
    Label3 = NewTitle(page, QStringLiteral("Step 1"));
    PlaceControl(Label3, 8, 14, 42, 16);
    Label1 =
        NewLabel(page,
                 QStringLiteral(
                     "On first step you need enter correct IP - address's for reader and host (you "
                     "PC can have any number of network interfaces). After you enter correct "
                     "data, hit \"Continue\" for open connection with reader."),
                 true);
    // The text may need more than the 45 units given. The label ends at 36 + 45 = 81 and the next
    // row starts at 129, which leaves 48 units to grow into.
    PlaceControl(Label1, 76, 36, 522, 45);
    Label2 = NewLabel(page, QStringLiteral("Reader IP address"));
    PlaceControl(Label2, 107, 129, 105, 16);
    Label4 = NewLabel(page, QStringLiteral("Host IP address"));
    PlaceControl(Label4, 295, 134, 89, 16);

    edtIP = new MaskedAddressEdit(page);
    edtIP->setFont(SansFont(9));
    // Each group is padded to three characters, here "0  " with trailing blanks, so the text has 4
    // * 3 + 3 = 15 characters with its dots.
    edtIP->setMaskedText(QStringLiteral("192.168.0  .199"));
    PlaceControl(edtIP, 107, 155, 151, 26);
    edtSrv = new MaskedAddressEdit(page);
    edtSrv->setFont(SansFont(9));
    edtSrv->setMaskedText(QStringLiteral("192.168.0  . 72"));
    PlaceControl(edtSrv, 295, 155, 153, 26);

    btnDoStep1 = NewButton(page, QStringLiteral("Continue"));
    // With kPageGrowth the button moves from y 259 to 282 and ends at 307, inside the page height
    // of 321; x stays at 552.
    PlaceControl(btnDoStep1, 552, 259, 90, 25, Anchor::RightBottom, kPageGrowth);
}

void TfrmMain::buildPage2() {
    QWidget* page = tbsStep2;
    Label6 = NewTitle(page, QStringLiteral("Step 2"));
    PlaceControl(Label6, 8, 14, 42, 16);
    Label7 = NewLabel(page,
                      QStringLiteral("On this step we will read and show device version, serial "
                                     "number and set correct date and time in reader internal "
                                     "RTC. If result is OK, you can go to next step."),
                      true);
    PlaceControl(Label7, 64, 36, 522, 45);

    btnReadVersion = NewButton(page, QStringLiteral("1. Version"));
    PlaceControl(btnReadVersion, 64, 100, 95, 25);
    edtReaderVersion = new TextField(page);
    // Read-only fields still take the focus, which is why they appear in the tab order; their text
    // comes from the two read buttons' handlers.
    edtReaderVersion->setReadOnly(true);
    PlaceControl(edtReaderVersion, 188, 100, 333, 24);

    btnReadSerial = NewButton(page, QStringLiteral("2. Get serial"));
    PlaceControl(btnReadSerial, 64, 156, 95, 25);
    edtReaderSerial = new TextField(page);
    edtReaderSerial->setReadOnly(true);
    PlaceControl(edtReaderSerial, 188, 156, 333, 24);

    btnSetupRtc = NewButton(page, QStringLiteral("3. Setup RTC"));
    PlaceControl(btnSetupRtc, 64, 211, 95, 25);
    // As wide as the edits above it, so a long regional time format still fits.
    lblSettingDateTime = NewLabel(page, QStringLiteral("_____"));
    // The size is settled here, from the placeholder. Setting a longer text later does not run
    // PlaceControl again, so the width must already suffice.
    PlaceControl(lblSettingDateTime, 188, 220, 333, 16);

    btnGoStep3 = NewButton(page, QStringLiteral("Continue"));
    // Stays disabled until the version, the serial and the clock steps have all succeeded;
    // enableStep3WhenReady then enables it, and every successful connect disables it again.
    btnGoStep3->setEnabled(false);
    PlaceControl(btnGoStep3, 552, 259, 90, 25, Anchor::RightBottom, kPageGrowth);
}

void TfrmMain::buildPage3() {
    QWidget* page = tbsStep3;
    Label5 = NewTitle(page, QStringLiteral("Step 3"));
    PlaceControl(Label5, 8, 14, 42, 16);
    Label10 = NewLabel(
        page,
        QStringLiteral("On this step you can see current reader settings and change it. If you "
                       "change settings, you must hit \"Write\" for save changes to device. If you "
                       "hit \"Read\", settings reread back."),
        true);
    PlaceControl(Label10, 66, 36, 522, 37);

    // The bevel comes first so that the channel's controls, made after it, are drawn over it.
    Bevel1 = NewBevel(page);
    PlaceControl(Bevel1, 63, 92, 241, 144);
    Label8 = NewLabel(page, QStringLiteral("Channel 1"));
    PlaceControl(Label8, 129, 101, 57, 16);
    cbxChanActive1 = new CaptionLeftCheckBox(QStringLiteral("Channel is active"), page);
    // Only a starting state: entering the page reads the settings and replaces it with the
    // reader's answer.
    cbxChanActive1->setChecked(true);
    PlaceControl(cbxChanActive1, 73, 139, 211, 17);
    Label13 = NewLabel(page, QStringLiteral("Tag memory time"));
    PlaceControl(Label13, 72, 168, 102, 16);
    edtMemTimeMon1 = NewNumberEdit(page, QStringLiteral("3"));
    PlaceControl(edtMemTimeMon1, 231, 164, 33, 24);
    // The edit must exist before the up-down that drives it. Positions are a tenth of the
    // library's figure: 3 is written as 30, and the maximum 511 as 5110, which fits the 16-bit
    // word.
    udMemTime1 = new UpDown(edtMemTimeMon1, 1, 511, 3, page);
    // The up-down touches its edit: 231 + 33 = 264. Moving or widening one means moving the other.
    PlaceControl(udMemTime1, 264, 164, 20, 24);
    Label14 = NewLabel(page, QStringLiteral("Dumping"));
    PlaceControl(Label14, 72, 202, 50, 16);
    edtDumpinMon1 = NewNumberEdit(page, QStringLiteral("0"));
    PlaceControl(edtDumpinMon1, 231, 198, 33, 24);
    // Dumping goes to and from the library unscaled, unlike the memory time, so this range is also
    // the range of values written.
    udDumping1 = new UpDown(edtDumpinMon1, 0, 31, 0, page);
    PlaceControl(udDumping1, 264, 198, 20, 24);

    Bevel2 = NewBevel(page);
    PlaceControl(Bevel2, 360, 92, 240, 145);
    Label15 = NewLabel(page, QStringLiteral("Channel 2"));
    PlaceControl(Label15, 432, 102, 57, 16);
    cbxChanActive2 = new CaptionLeftCheckBox(QStringLiteral("Channel is active"), page);
    cbxChanActive2->setChecked(true);
    PlaceControl(cbxChanActive2, 378, 140, 210, 17);
    Label16 = NewLabel(page, QStringLiteral("Tag memory time"));
    PlaceControl(Label16, 377, 169, 102, 16);
    edtMemTimeMon2 = NewNumberEdit(page, QStringLiteral("3"));
    PlaceControl(edtMemTimeMon2, 534, 165, 33, 24);
    udMemTime2 = new UpDown(edtMemTimeMon2, 1, 511, 3, page);
    PlaceControl(udMemTime2, 567, 165, 20, 24);
    Label17 = NewLabel(page, QStringLiteral("Dumping"));
    PlaceControl(Label17, 376, 202, 50, 16);
    edtDumpinMon2 = NewNumberEdit(page, QStringLiteral("0"));
    PlaceControl(edtDumpinMon2, 531, 199, 35, 24);
    // This edit is two units wider than its counterpart of channel 1, so the up-down starts at 531
    // + 35 = 566.
    udDumping2 = new UpDown(edtDumpinMon2, 0, 31, 0, page);
    PlaceControl(udDumping2, 566, 199, 20, 24);

    btnWriteSettings = NewButton(page, QStringLiteral("Write settings"));
    // Held to the top left, so Write and Read stay at y 259 while Continue on the same page moves
    // down to 282.
    PlaceControl(btnWriteSettings, 56, 259, 95, 25);
    btnReadSettings = NewButton(page, QStringLiteral("Read settings"));
    PlaceControl(btnReadSettings, 175, 259, 95, 25);
    btnGoStep4 = NewButton(page, QStringLiteral("Continue"));
    PlaceControl(btnGoStep4, 549, 259, 90, 25, Anchor::RightBottom, kPageGrowth);
}

void TfrmMain::buildPage4() {
    QWidget* page = tnsStep4;
    Panel1 = new QFrame(page);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PlaceControl(Panel1, 0, 0, kPageWidth, 49);
    Label9 = NewLabel(Panel1,
                      QStringLiteral("Now you can see how online audit can work. You can clear "
                                     "screen (button Clear) or clear screen and reader memory (if "
                                     "\"Clear in reader\" checked)."),
                      true);
    // The label is a child of the panel, so these coordinates count from the panel's corner, not
    // the page's.
    PlaceControl(Label9, 60, 8, 553, 29);

    lvAudit = new AuditListView(page);
    // These widths last until the page is first entered; tnsStep4Enter then applies kEntryWidths.
    lvAudit->setColumnWidths(AuditListView::kLaidOutWidths, Px);
    // The list starts at the panel's lower edge, 49, and ends at 49 + 196 = 245, above the row of
    // buttons.
    PlaceControl(lvAudit, 0, 49, kPageWidth, 196);

    btnClearAudit = NewButton(page, QStringLiteral("Clear"));
    // Icon and icon size come before PlaceControl, which adds the icon's width to the room the
    // caption needs.
    btnClearAudit->setIcon(ClearGlyph());
    btnClearAudit->setIconSize(QSize(Px(18), Px(18)));
    // RightOnly keeps the centre at its fraction of the height: (259 + 12.5) * 321 / 298 - 12.5 is
    // about 279.95, so y becomes 280, not the 282 of the Finish button.
    PlaceControl(btnClearAudit, 52, 259, 90, 25, Anchor::RightOnly, kPageGrowth);
    cbxClearReaderTransactions = new QCheckBox(QStringLiteral("Clear in reader"), page);
    PlaceControl(cbxClearReaderTransactions, 188, 261, 121, 18, Anchor::RightOnly, kPageGrowth);
    btnFinish = NewButton(page, QStringLiteral("Finish"));
    PlaceControl(btnFinish, 552, 259, 90, 25, Anchor::RightBottom, kPageGrowth);
}

void TfrmMain::bindEvents() {
    // Connects a click through Handler instead of straight to the method, so no button can skip
    // the pause and ending checks.
    const auto bind = [this](QPushButton* button, void (TfrmMain::*handler)()) {
        connect(button, &QPushButton::clicked, this, Handler(this, handler));
    };
    bind(btnDoStep1, &TfrmMain::btnDoStep1Click);
    bind(btnReadVersion, &TfrmMain::btnReadVersionClick);
    bind(btnReadSerial, &TfrmMain::btnReadSerialClick);
    bind(btnSetupRtc, &TfrmMain::btnSetupRtcClick);
    bind(btnGoStep3, &TfrmMain::btnGoStep3Click);
    bind(btnReadSettings, &TfrmMain::btnReadSettingsClick);
    bind(btnWriteSettings, &TfrmMain::btnWriteSettingsClick);
    bind(btnGoStep4, &TfrmMain::btnGoStep4Click);
    bind(btnClearAudit, &TfrmMain::btnClearAuditClick);
    bind(btnFinish, &TfrmMain::btnFinishClick);
    // Ties the cancel key to Clear for this page, so btnClearAuditClick may also run while polling
    // is off.
    BindCancelKey(btnClearAudit, tnsStep4);

    pageEvents_ = new PageFocusEvents(this);
    // Page 3 needs no exit handler, hence the empty one: entering it reads the settings, and
    // leaving it has nothing to undo.
    pageEvents_->watch(tbsStep3, Handler(this, &TfrmMain::tbsStep3Enter), {});
    // Enter and exit belong together: one stores the current idle handler and installs the
    // polling, the other puts the stored one back.
    pageEvents_->watch(tnsStep4, Handler(this, &TfrmMain::tnsStep4Enter),
                       Handler(this, &TfrmMain::tnsStep4Exit));
}

std::function<void()> TfrmMain::Handler(TfrmMain* window, void (TfrmMain::*handler)()) {
    // A click may come inside a pause (assistive technology presses a button); it waits for the
    // pause to end, as the user's own clicks do.
    QPointer<TfrmMain> target(window);
    // Both conditions are tested when the call finally runs, not when it is requested, because the
    // window may be destroyed or the program begin to end during the wait.
    return [target, handler] {
        RunOutsidePause(Guarded([target, handler] {
            if (target && !programEnding)
                (target.data()->*handler)();
        }));
    };
}

// Gives the window's methods in other source files, such as AuditHandler, access to the flag that
// is local to this one.
bool TfrmMain::ending() {
    return programEnding;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The show event of the window as a whole, once: not the one after a restore.
    if (shown_ || event->spontaneous())
        return;
    // Set before FormShow, which opens a modal dialog: its event loop could deliver another show
    // event while the first is still being handled.
    shown_ = true;
    Guarded([this] { FormShow(); })();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A close request inside a pause is taken once the pause is over.
    if (InPause()) {
        // The request is refused now and repeated by a fresh close() later, which comes through
        // this method again. The QPointer covers a window destroyed in between.
        event->ignore();
        QPointer<TfrmMain> window(this);
        RunOutsidePause([window] {
            if (window)
                window->close();
        });
        return;
    }
    // FormClose stops polling and the library before the event is accepted, while the window and
    // its controls still exist.
    Guarded([this] { FormClose(); })();
    event->accept();
}

void TfrmMain::FormCreate() {}

void TfrmMain::FormShow() {
    // A missing warning dialog counts as a refusal. RequestEnd does not leave this method, so the
    // pages are still set up below.
    if (!frmWarning || frmWarning->exec() != QDialog::Accepted)
        RequestEnd();
    for (int index = 0; index < pgcPages->pageCount(); ++index)
        pgcPages->setTabVisible(index, false);
    // Replaces the last page, selected in the constructor, with the first, where the wizard
    // starts.
    pgcPages->setActivePageIndex(0);
}

void TfrmMain::FormClose() {
    // After a fatal error, or a close before this one, the library is stopped already.
    if (programEnding)
        return;
    // Set before the library is stopped, so handlers that have not begun yet are dropped by
    // Handler and a second close returns above.
    programEnding = true;
    // The window keeps its focus widget while it closes, so the audit page's exit never comes:
    // polling ends here, or the loop would poll the stopped library before the program is gone.
    if (auditPolling_)
        tnsStep4Exit();
    // The library may never have been started, for instance when the user closes the window on
    // page 1, so it is asked first.
    if (ToResultCode(DllStarted()) != 0)
        DllStop();
}

// Shows the result and hands the same code back, so callers can test it in one expression. Other
// handlers may run before it returns: callers must take the control values they need beforehand
// and not expect the window to be unchanged afterwards.
ResultCode TfrmMain::ShowStatus(ResultCode Code) {
    sbrStatus->setPanelText(1, QStringLiteral("Status: ") +
                                   QString::fromStdU16String(ResultToStr(Code)));
    // Repaints the status bar between library calls that block, and also delivers clicks and key
    // presses that were waiting.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A handler run just now stopped the library (a fatal error, or the window closed): the
    // interrupted one must not go on with it.
    if (programEnding)
        throw HandlerAbandoned{};
    return Code;
}

// Does no range check. Only the Continue handlers of the first three pages call it, so the index
// reaches 3 at most; the last page has Finish instead.
void TfrmMain::goToNextPage() {
    pgcPages->setActivePageIndex(pgcPages->activePageIndex() + 1);
}

void TfrmMain::btnGoStep3Click() {
    goToNextPage();
}

// Moving on writes nothing: values edited on page 3 reach the reader only through the Write
// settings button.
void TfrmMain::btnGoStep4Click() {
    goToNextPage();
}

void TfrmMain::btnFinishClick() {
    // Goes through closeEvent, so Finish stops polling and the library just as the title bar's
    // close button does.
    close();
}

// Returns to its caller once the box is closed, so a handler must return right after calling it or
// it would go on using the stopped library.
void FatalError(const QString& Msg) {
    // Once only, and marked before the box opens: handlers that run while it is up or after it
    // closed find the program ending.
    if (programEnding)
        return;
    programEnding = true;
    // The box runs its own event loop while the library is still started; the flag set above is
    // what keeps handlers away from it meanwhile.
    ShowMessageBox({QMessageBox::NoIcon,
                    QGuiApplication::applicationDisplayName(),
                    QStringLiteral("Error: ") + Msg + QStringLiteral(".") + QStringLiteral("\r\n") +
                        QStringLiteral("Program will be terminated"),
                    {QStringLiteral("OK")}});
    // Stopped here because FormClose returns early once programEnding is set and will not do it.
    DllStop();
    RequestEnd();
}
