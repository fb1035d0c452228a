#include "Commands.h"

#include "ReaderFormats.h"
#include <zelkor/ZelkorDll.h>

bool RunSetClock(const CtlRequest& request, ReaderConnection& reader, Output& output) {
    QDateTime time = request.at ? *request.at : QDateTime::currentDateTime();
    // The reader counts whole seconds; what is printed is what it was given.
    time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    if (!reader.check("SetDateTime", SetDateTime(1, PackTime(time), PackDate(time)))) {
        return false;
    }
    output.clock(time);
    return true;
}
