#include "TextHelpers.h"

namespace {
const QChar kBlank(u' ');
}

QString IntToStrZ(std::int32_t value, std::int32_t width) {
    QString text = QString::number(value);
    while (width > text.size()) {
        text.prepend(u'0');
    }
    return text;
}

QString DelChar(const QString& text, QChar ch) {
    QString result = text;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result.at(i) == ch) {
            result.remove(i, 1);
        }
    }
    return result;
}

QString DelSpaces(const QString& text) {
    return DelChar(text, kBlank);
}

QString TrimLeftSpaces(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == kBlank) {
        ++first;
    }
    return text.mid(first);
}

QString CopyBefore(const QString& text, QChar sep) {
    const qsizetype at = text.indexOf(sep);
    return at < 0 ? text : text.left(at);
}

QString CutField(QString& text, QChar sep) {
    const QString field = CopyBefore(text, sep);
    text = TrimLeftSpaces(text.mid(field.size()));
    return field;
}

std::array<QString, 4> AddressGroups(const QString& text) {
    QString rest = DelSpaces(text);
    std::array<QString, 4> groups;
    for (QString& group : groups) {
        group = CutField(rest, u'.');
        // The dot; nothing happens when the text has run out.
        rest.remove(0, 1);
    }
    return groups;
}

std::uint32_t IpStrToInt(const QString& text) {
    const std::array<QString, 4> groups = AddressGroups(text);
    std::uint32_t result = 0;
    int shift = 24;
    for (const QString& field : groups) {
        const QString group = QStringLiteral("0") + field;
        // Only plain decimal digits count as a number; QString::toInt would also take a sign.
        bool ok = !group.isEmpty();
        for (const QChar c : group) {
            ok = ok && c >= u'0' && c <= u'9';
        }
        const int value = ok ? group.toInt(&ok, 10) : 0;
        if (!ok) {
            throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(group));
        }
        result += static_cast<std::uint32_t>(value) << shift;
        shift -= 8;
    }
    return result;
}
