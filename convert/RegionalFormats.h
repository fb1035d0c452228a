#pragma once

#include <QString>

// A Qt date-time pattern with its time-zone field taken out ("HH:mm:ss t" gives "HH:mm:ss",
// "t HH:mm:ss" gives "HH:mm:ss", "H:mm:ss (t)" gives "H:mm:ss"): the brackets right around the
// field and the blanks that set it apart go with it. Quoted text stays as it is; a pattern
// without a zone comes back unchanged.
QString WithoutTimeZone(const QString& pattern);
