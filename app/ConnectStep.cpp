// Page 1: hand both addresses to the library and start it.
#include "app/Main.h"

#include "app/toolkit/MaskedAddressEdit.h"
#include "convert/Address.h"
#include <zelkor/ZelkorDll.h>

#include <QLabel>
#include <QPushButton>

void TfrmMain::btnDoStep1Click() {
    const std::u16string readerText = edtIP->maskedText().toStdU16String();
    const std::u16string hostText = edtSrv->maskedText().toStdU16String();
    // Both fields are checked before anything reaches the library.
    CheckAddressGroups(Label2->text().toStdString(), readerText);
    CheckAddressGroups(Label4->text().toStdString(), hostText);

    // Refused addresses do not stop the step: only whether the library runs counts.
    res = ToResultCode(SetReaderIp(IpStrToInt(readerText)));
    res = ToResultCode(SetServerIp(IpStrToInt(hostText)));
    DllStart(1);
    if (ToResultCode(DllStarted()) != 0) {
        ShowStatus(ZELKOR_OK);
        // Page 2 starts over after every connect.
        btnGoStep3->setEnabled(false);
        Step2Ver = false;
        Step2Serial = false;
        Step2DTime = false;
        goToNextPage();
    } else {
        ShowStatus(ZELKOR_INTERFACE_ERROR);
    }
}
