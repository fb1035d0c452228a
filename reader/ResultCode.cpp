#include "ResultCode.h"

QString ResultToStr(ResultCode code) {
    switch (code) {
    case 0:
        return QStringLiteral("OK");
    case 1:
        return QStringLiteral("Invalid parameter");
    case 2:
        return QStringLiteral("Invalid command");
    case 3:
        return QStringLiteral("Invalid CRC");
    case 4:
        return QStringLiteral("Exchange timeout");
    case 5:
        return QStringLiteral("Interface error");
    case 6:
        return QStringLiteral("No valid data");
    default:
        return QStringLiteral("UNKNOWN");
    }
}
