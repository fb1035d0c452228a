#include "AddressCheck.h"

#include "TextHelpers.h"

namespace {

constexpr int kGroups = 4;
constexpr unsigned kGroupMaximum = 255;

} // namespace

void CheckAddressGroups(const QString& fieldName, const QString& text) {
    // The same reading of the groups as IpStrToInt's: blanks dropped, fields between the dots.
    QString rest = DelSpaces(text);
    for (int group = 1; group <= kGroups; ++group) {
        const QString field = CutField(rest, QLatin1Char('.'));
        if (!rest.isEmpty())
            rest.remove(0, 1);
        bool isNumber = false;
        const qulonglong value = field.toULongLong(&isNumber);
        if (isNumber && value > kGroupMaximum)
            throw ConvertError(QStringLiteral("%1: group %2 is %3, but a group can be at most %4")
                                   .arg(fieldName)
                                   .arg(group)
                                   .arg(field)
                                   .arg(kGroupMaximum));
    }
}
