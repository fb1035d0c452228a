#include "Warning.h"

#include "Appearance.h"
#include "app/toolkit/Px.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

TfrmWarning* frmWarning = nullptr;

namespace {

constexpr int kClientWidth = 451;
constexpr int kClientHeight = 205;

} // namespace

TfrmWarning::TfrmWarning(QWidget* parent)
    // A title bar without buttons: the dialog ends only by its own two buttons or Esc.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(QStringLiteral("Warning"));
    setFont(SansFont(8));
    setFixedSize(Px(kClientWidth), Px(kClientHeight));

    Label1 = new QLabel(
        QStringLiteral("Before continue, you must be shure: in the reader must be correct set IP "
                       "- address of reader (for you network type) and server  (your PC) address. "
                       "If it is correct, hit OK. If not, hit Cancel, setup IP parameters (with "
                       "Dravik.exe, for example) and restart application."),
        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceControl(Label1, 32, 20, 385, 105);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Cancel"), this);
    PlaceControl(BitBtn1, 104, 156, 85, 25);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn2->setDefault(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    PlaceControl(BitBtn2, 264, 156, 85, 25);
    setTabOrder(BitBtn1, BitBtn2);

    // Esc and every other way of closing reject the dialog, which is the Cancel result.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    CentreOnScreen(this);
}

void TfrmWarning::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first button in tab order takes the focus, so Enter at once means Cancel.
    if (!event->spontaneous())
        BitBtn1->setFocus(Qt::OtherFocusReason);
}
