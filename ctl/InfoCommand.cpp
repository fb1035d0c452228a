#include "Commands.h"

#include "ReaderFormats.h"
#include <zelkor/ZelkorDll.h>

bool RunInfo(ReaderConnection& reader, Output& output) {
    VersionBuffer version{};
    SerialRecord serial{};
    if (!reader.check("GetVersionStr", GetVersionStr(1, &version)) ||
        !reader.check("ReadSerial", ReadSerial(1, &serial))) {
        return false;
    }
    output.identity(VersionToWindowText(&version), SerialToStr(&serial));
    return true;
}
