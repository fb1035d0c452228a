#include "Output.h"

#include "AuditFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>

namespace {

const char* const kClockText = "yyyy-MM-dd HH:mm:ss";
const char* const kClockIso = "yyyy-MM-ddTHH:mm:ss";

void WriteLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString Compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The reader's fields as a point in local time, or null when they name none.
QJsonValue IsoTime(const TransactionRecord& record) {
    if (!IsValidAuditDate(record.year, record.month, record.day) || record.hour > 23 ||
        record.minute > 59 || record.second > 59) {
        return QJsonValue(QJsonValue::Null);
    }
    const QDate date(record.year, record.month, record.day);
    const QTime time(record.hour, record.minute, record.second);
    return QDateTime(date, time).toString(QString::fromLatin1(kClockIso));
}

QJsonObject ChannelToJson(const ChannelValues& values) {
    return QJsonObject{{QStringLiteral("channel"), values.channel},
                       {QStringLiteral("active"), values.active},
                       {QStringLiteral("memtime"), values.memTime},
                       {QStringLiteral("dumping"), values.dumping}};
}

} // namespace

QString TransactionToText(const TransactionRecord& record) {
    return QStringList{ChannelToStr(record.channel),
                       AuditDateTimeToStr(record.year, record.month, record.day, record.hour,
                                          record.minute, record.second),
                       TagToStr(record.tag), EventToStr(record.eventCode)}
        .join(QLatin1Char('\t'));
}

QString TransactionToJson(const TransactionRecord& record) {
    // Values, not references: the record's fields are packed, and so not aligned.
    const QJsonObject object{
        {QStringLiteral("channel"), int{record.channel}},
        {QStringLiteral("time"), IsoTime(record)},
        {QStringLiteral("year"), int{record.year}},
        {QStringLiteral("month"), int{record.month}},
        {QStringLiteral("day"), int{record.day}},
        {QStringLiteral("hour"), int{record.hour}},
        {QStringLiteral("minute"), int{record.minute}},
        {QStringLiteral("second"), int{record.second}},
        {QStringLiteral("tag"), record.tag == 0 ? QJsonValue(QJsonValue::Null)
                                                : QJsonValue(static_cast<qint64>(record.tag))},
        {QStringLiteral("event"), int{record.eventCode}},
        {QStringLiteral("text"), EventToStr(record.eventCode)}};
    return Compact(object);
}

void Output::identity(const QString& version, const QString& serial) {
    if (format_ == Format::Json) {
        WriteLine(Compact(
            QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("serial"), serial}}));
        return;
    }
    WriteLine(QStringLiteral("version: ") + version);
    WriteLine(QStringLiteral("serial: ") + serial);
}

void Output::clock(const QDateTime& localTime) {
    if (format_ == Format::Json) {
        WriteLine(Compact(QJsonObject{
            {QStringLiteral("clock"), localTime.toString(QString::fromLatin1(kClockIso))}}));
        return;
    }
    WriteLine(QStringLiteral("clock set: ") + localTime.toString(QString::fromLatin1(kClockText)));
}

void Output::channels(const ChannelValues* channels, int count) {
    if (format_ == Format::Json) {
        if (count == 1) {
            WriteLine(Compact(ChannelToJson(channels[0])));
            return;
        }
        QJsonArray array;
        for (int i = 0; i < count; ++i) {
            array.append(ChannelToJson(channels[i]));
        }
        WriteLine(Compact(QJsonObject{{QStringLiteral("channels"), array}}));
        return;
    }
    WriteLine(QStringLiteral("channel  active  memtime  dumping"));
    for (int i = 0; i < count; ++i) {
        WriteLine(QStringLiteral("%1  %2  %3  %4")
                      .arg(channels[i].channel, -7)
                      .arg(channels[i].active, -6)
                      .arg(channels[i].memTime, -7)
                      .arg(channels[i].dumping)
                      .trimmed());
    }
}

void Output::transaction(const TransactionRecord& record) {
    WriteLine(format_ == Format::Json ? TransactionToJson(record) : TransactionToText(record));
}

void Output::cleared() {
    if (format_ == Format::Json) {
        WriteLine(Compact(QJsonObject{{QStringLiteral("cleared"), true}}));
        return;
    }
    WriteLine(QStringLiteral("transactions cleared"));
}
