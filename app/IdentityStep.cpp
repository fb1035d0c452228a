// Page 2: the reader's version and serial number, and its clock set to the PC's.
#include "app/Main.h"

#include "app/RegionalFormats.h"
#include "app/toolkit/TextField.h"
#include "convert/ReaderFormats.h"
#include <zelkor/ZelkorDll.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TfrmMain::btnReadVersionClick() {
    VersionBuffer buffer;
    res = ShowStatus(ToResultCode(GetVersionStr(1, &buffer)));
    if (res != 0) {
        FatalError(QStringLiteral("Cannot get version"));
        return;
    }
    ShowText(edtReaderVersion, QString::fromStdU16String(VersionToWindowText(&buffer)));
    Step2Ver = true;
    enableStep3WhenReady();
}

void TfrmMain::btnReadSerialClick() {
    SerialRecord record;
    res = ShowStatus(ToResultCode(ReadSerial(1, &record)));
    if (res != 0) {
        FatalError(QStringLiteral("Cannot read serial"));
        return;
    }
    ShowText(edtReaderSerial, QString::fromLatin1(SerialToStr(&record)));
    Step2Serial = true;
    enableStep3WhenReady();
}

void TfrmMain::btnSetupRtcClick() {
    // Date and time from one reading, so a press at midnight cannot pair them across days.
    const LocalDateTime sent = LocalDateTimeFromQt(clock_());
    res = ShowStatus(ToResultCode(SetDateTime(1, PackTime(sent), PackDate(sent))));
    if (res != 0) {
        FatalError(QStringLiteral("Cannot setup RTC"));
        return;
    }
    // The clock as it stands once the reader took the setting; again date and time together.
    const QDateTime shown = clock_();
    lblSettingDateTime->setText(QStringLiteral("Set to reader: ") + RegionalDateTimeText(shown));
    Step2DTime = true;
    enableStep3WhenReady();
}

void TfrmMain::enableStep3WhenReady() {
    if (Step2Ver && Step2Serial && Step2DTime)
        btnGoStep3->setEnabled(true);
}
