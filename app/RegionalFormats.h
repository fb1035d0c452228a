#pragma once

#include "convert/DateTime.h"

#include <QDateTime>
#include <QString>

// The PC's local time as the wizard reads it through Qt, and as it shows it in the user's
// regional formats. The conversions below the window take the plain form.

// The calendar fields of a local time; milliseconds are dropped.
LocalDateTime LocalDateTimeFromQt(const QDateTime& localTime);

// The user's short date format, two blanks and the long time format without its time zone, as
// the clock label of page 2 shows them (QLocale() is the system's: the program never sets
// another).
QString RegionalDateTimeText(const QDateTime& localTime);

// A Qt date-time pattern with its time-zone field taken out ("HH:mm:ss t" gives "HH:mm:ss",
// "t HH:mm:ss" gives "HH:mm:ss", "H:mm:ss (t)" gives "H:mm:ss"): the brackets right around the
// field and the blanks that set it apart go with it. Quoted text stays as it is; a pattern
// without a zone comes back unchanged.
QString WithoutTimeZone(const QString& pattern);
