#include "AddressArgument.h"

#include "AddressCheck.h"
#include "TextHelpers.h"

#include <QString>
#include <QStringList>

namespace {

constexpr int kGroups = 4;

bool HasFourGroups(const QString& text) {
    const QStringList groups = DelSpaces(text).split(QLatin1Char('.'));
    if (groups.size() != kGroups) {
        return false;
    }
    for (const QString& group : groups) {
        if (group.isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool AddressFromArgument(const std::string& option, const std::string& text, std::uint32_t& address,
                         std::string& error) {
    const QString typed = QString::fromStdString(text);
    try {
        CheckAddressGroups(QString::fromStdString(option), typed);
        address = IpStrToInt(typed);
    } catch (const ConvertError& failure) {
        error = failure.text().startsWith(QString::fromStdString(option))
                    ? failure.text().toStdString()
                    : option + ": " + failure.text().toStdString();
        return false;
    }
    if (!HasFourGroups(typed)) {
        error = option + ": '" + text + "' is not four groups such as 127.0.0.199";
        return false;
    }
    return true;
}
