#include "AccessibleNames.h"

#include "Main.h"
#include "app/audit/AuditListView.h"
#include "app/toolkit/FocusFirst.h"
#include "app/toolkit/MaskedAddressEdit.h"
#include "app/toolkit/PageControl.h"
#include "app/toolkit/UpDown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// "Channel 1" as a label shows it, "channel 1" inside a name.
QString ChannelOf(const QLabel* channelLabel) {
    QString text = channelLabel->text();
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

QString OfChannel(const QString& what, const QLabel* channelLabel) {
    return what + QStringLiteral(", ") + ChannelOf(channelLabel);
}

// A number field, its up-down and the up-down's arrows, named after the label beside them.
void NameNumberField(QLineEdit* edit, UpDown* upDown, const QLabel* label,
                     const QLabel* channelLabel) {
    const QString name = OfChannel(label->text(), channelLabel);
    edit->setAccessibleName(name);
    upDown->setAccessibleName(name);
    upDown->upButton()->setAccessibleName(name + QStringLiteral(", up"));
    upDown->downButton()->setAccessibleName(name + QStringLiteral(", down"));
}

// The words of a numbered button of page 2 without its number: "1. Version" names the field
// beside it "Version".
QString WithoutNumber(const QString& caption) {
    const int dot = caption.indexOf(QLatin1String(". "));
    return dot >= 0 ? caption.mid(dot + 2) : caption;
}

} // namespace

void NameControlsForAccessibility(TfrmMain& window) {
    // The page control shows no tab; it is named after the shown page's caption.
    PageControl* pages = window.pgcPages;
    const auto namePages = [pages] {
        pages->setAccessibleName(pages->pageCaption(pages->activePageIndex()));
    };
    namePages();
    QObject::connect(pages, &QStackedWidget::currentChanged, pages, namePages);

    // Page 1
    window.edtIP->setAccessibleName(window.Label2->text());
    window.edtSrv->setAccessibleName(window.Label4->text());

    // Page 2: the read-only fields right of the buttons that fill them.
    window.edtReaderVersion->setAccessibleName(WithoutNumber(window.btnReadVersion->text()));
    window.edtReaderSerial->setAccessibleName(WithoutNumber(window.btnReadSerial->text()));
    // They select their text as they take the focus.
    AnnounceFocusFirst(window.edtReaderVersion);
    AnnounceFocusFirst(window.edtReaderSerial);

    // Page 3: the same words in both frames, told apart by the frame's caption.
    window.cbxChanActive1->setAccessibleName(
        OfChannel(window.cbxChanActive1->text(), window.Label8));
    window.cbxChanActive2->setAccessibleName(
        OfChannel(window.cbxChanActive2->text(), window.Label15));
    NameNumberField(window.edtMemTimeMon1, window.udMemTime1, window.Label13, window.Label8);
    NameNumberField(window.edtDumpinMon1, window.udDumping1, window.Label14, window.Label8);
    NameNumberField(window.edtMemTimeMon2, window.udMemTime2, window.Label16, window.Label15);
    NameNumberField(window.edtDumpinMon2, window.udDumping2, window.Label17, window.Label15);

    // Page 4: the list is described by the panel's text above it.
    window.lvAudit->setAccessibleName(QStringLiteral("Online audit"));
    window.lvAudit->setAccessibleDescription(window.Label9->text());
}
