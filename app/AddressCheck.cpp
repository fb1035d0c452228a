/*
 * Checks the four groups of an address text from left to right and throws ConvertError at the
 * first number above 255.
 */
#include "AddressCheck.h"

#include "TextHelpers.h"

namespace {

constexpr unsigned kGroupMaximum = 255;

} // namespace

void CheckAddressGroups(const QString& fieldName, const QString& text) {
    // The groups exactly as IpStrToInt will read them.
    const std::array<QString, 4> groups = AddressGroups(text);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const QString& field = groups[index];
        bool isNumber = false;
        const qulonglong value = field.toULongLong(&isNumber);
        // A group that does not parse, such as an empty one, leaves isNumber false and passes; 255
        // passes too, 256 throws.
        if (isNumber && value > kGroupMaximum)
            throw ConvertError(QStringLiteral("%1: group %2 is %3, but a group can be at most %4")
                                   .arg(fieldName)
                                   .arg(index + 1)
                                   .arg(field)
                                   .arg(kGroupMaximum));
    }
}
