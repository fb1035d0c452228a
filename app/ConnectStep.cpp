// Page 1: hand both addresses to the library and start it.
#include "Main.h"

#include "AddressCheck.h"
#include "MaskedAddressEdit.h"
#include "TextHelpers.h"
#include <zelkor/ZelkorDll.h>

#include <QLabel>
#include <QPushButton>

void TfrmMain::btnDoStep1Click() {
    const QString readerText = edtIP->maskedText();
    const QString hostText = edtSrv->maskedText();
    // Both fields are checked before anything reaches the library.
    CheckAddressGroups(Label2->text(), readerText);
    CheckAddressGroups(Label4->text(), hostText);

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
