#include "ReaderFormats.h"

namespace {
constexpr int kVersionMaxChars = 64;

// Upper-case hexadecimal, zero-filled to at least `digits`, never cut.
QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}
} // namespace

std::uint32_t PackDate(const QDateTime& localTime) {
    const QDate date = localTime.date();
    return static_cast<std::uint32_t>(date.day()) + static_cast<std::uint32_t>(date.month()) * 256u +
           static_cast<std::uint32_t>(date.year()) * 65536u;
}

std::uint32_t PackTime(const QDateTime& localTime) {
    const QTime time = localTime.time();
    // Qt counts Monday 1 .. Sunday 7; the reader counts Sunday 1 .. Saturday 7.
    const std::uint32_t weekday = static_cast<std::uint32_t>(localTime.date().dayOfWeek() % 7 + 1);
    return static_cast<std::uint32_t>(time.second()) +
           static_cast<std::uint32_t>(time.minute()) * 256u +
           static_cast<std::uint32_t>(time.hour()) * 65536u + weekday * 16777216u;
}

QByteArray VersionToStr(const VersionBuffer* buffer) {
    QByteArray text;
    for (int i = 0; buffer->bytes[i] != 0 && text.size() < kVersionMaxChars; ++i) {
        text.append(static_cast<char>(buffer->bytes[i]));
    }
    return text;
}

QString VersionToWindowText(const VersionBuffer* buffer) {
    return QString::fromLocal8Bit(VersionToStr(buffer));
}

QString SerialToStr(const SerialRecord* record) {
    const std::uint8_t* b = record->bytes;
    return Hex(b[6], 1) + Hex(unsigned{b[4]} + unsigned{b[5]}, 2) + u'-' + Hex(b[3], 2) + u'-' +
           Hex(b[2], 2) + Hex(b[1], 2) + Hex(b[0], 2);
}
