#include "ctl/Commands.h"

#include "convert/ReaderFormats.h"
#include <zelkor/ZelkorDll.h>

bool RunSetClock(const CtlRequest& request, ReaderConnection& reader, Output& output) {
    const QDateTime at = request.at ? *request.at : QDateTime::currentDateTime();
    // The reader counts whole seconds; what is printed is what it was given.
    LocalDateTime time;
    time.year = at.date().year();
    time.month = at.date().month();
    time.day = at.date().day();
    time.hour = at.time().hour();
    time.minute = at.time().minute();
    time.second = at.time().second();
    time.dayOfWeek = at.date().dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
    if (!reader.check("SetDateTime", SetDateTime(1, PackTime(time), PackDate(time)))) {
        return false;
    }
    output.clock(time);
    return true;
}
