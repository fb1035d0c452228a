#include "app/RegionalFormats.h"

#include <QLocale>

namespace {

constexpr QChar kQuote(u'\'');
constexpr QChar kZone(u't');

bool IsOpening(QChar c) {
    return c == u'(' || c == u'[';
}

bool Closes(QChar opening, QChar c) {
    return (opening == u'(' && c == u')') || (opening == u'[' && c == u']');
}

} // namespace

LocalDateTime LocalDateTimeFromQt(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    LocalDateTime fields;
    fields.year = date.year();
    fields.month = date.month();
    fields.day = date.day();
    fields.hour = time.hour();
    fields.minute = time.minute();
    fields.second = time.second();
    return fields;
}

QString RegionalDateTimeText(const QDateTime& localTime) {
    // Qt's long time patterns end in a time zone, which the regional long time format has not.
    const QLocale locale;
    return locale.toString(localTime.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(localTime.time(),
                           WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString WithoutTimeZone(const QString& pattern) {
    QString result;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == kQuote) {
            // Quoted text, where '' is a quote, is copied whole.
            qsizetype end = i + 1;
            while (end < n) {
                if (pattern.at(end) == kQuote) {
                    if (end + 1 < n && pattern.at(end + 1) == kQuote) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            result += pattern.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (c != kZone) {
            result += c;
            ++i;
            continue;
        }
        // The zone field: a run of t.
        qsizetype end = i;
        while (end < n && pattern.at(end) == kZone)
            ++end;
        // Brackets right around it go too.
        if (!result.isEmpty() && IsOpening(result.back()) && end < n &&
            Closes(result.back(), pattern.at(end))) {
            result.chop(1);
            ++end;
        }
        // So do the blanks that set it apart: those after it when it leads, else those before.
        if (result.trimmed().isEmpty()) {
            result.clear();
            while (end < n && pattern.at(end).isSpace())
                ++end;
        } else {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
        }
        i = end;
    }
    return result;
}
