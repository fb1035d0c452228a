#include "ctl/Commands.h"

#include "convert/ReaderFormats.h"
#include "convert/TextHelpers.h"
#include <zelkor/ZelkorDll.h>

bool RunInfo(ReaderConnection& reader, Output& output) {
    VersionBuffer version{};
    SerialRecord serial{};
    if (!reader.check("GetVersionStr", GetVersionStr(1, &version)) ||
        !reader.check("ReadSerial", ReadSerial(1, &serial))) {
        return false;
    }
    output.identity(Utf16ToUtf8(VersionToWindowText(&version)), SerialToStr(&serial));
    return true;
}
