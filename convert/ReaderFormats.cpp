#include "ReaderFormats.h"

#include <QtEndian>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace {
constexpr int kVersionMaxChars = 64;

// Upper-case hexadecimal, zero-filled to at least `digits`, never cut.
QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}
} // namespace

std::uint32_t PackDate(const QDateTime& localTime) {
    const QDate date = localTime.date();
    return static_cast<std::uint32_t>(date.day()) +
           static_cast<std::uint32_t>(date.month()) * 256u +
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
    return EightBitToText(VersionToStr(buffer), SystemCodePage());
}

QByteArray SystemCodePage() {
    // The user's locale as the environment gives it, not the process's current one: Qt switches
    // the latter to UTF-8 at start-up.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return {};
    const QByteArray codeset(nl_langinfo_l(CODESET, user));
    const locale_t previous = uselocale(user);
    // One byte a character at most: an 8-bit code page.
    const bool eightBit = MB_CUR_MAX == 1;
    uselocale(previous);
    freelocale(user);
    // Plain ASCII gives no meaning to the upper half, so it counts as none.
    if (!eightBit || codeset.isEmpty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
        codeset == "US-ASCII")
        return {};
    return codeset;
}

namespace {

// UTF-16 in the machine's own byte order, as char16_t holds it.
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

// Windows-1252's upper half differs from Latin-1 only in 0x80..0x9F; 0 marks its five gaps.
const char16_t kCp1252From80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar Cp1252ToChar(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kCp1252From80[byte - 0x80] != 0)
        return QChar(kCp1252From80[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

// One byte through an open converter to UTF-16: the character, or null when the code page does
// not define the byte (or maps it beyond one UTF-16 unit).
QChar ConvertByte(iconv_t converter, unsigned char byte) {
    char in = static_cast<char>(byte);
    char16_t out[4] = {};
    char* inPtr = &in;
    std::size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0 || sizeof out - outLeft != sizeof(char16_t))
        return QChar();
    return QChar(out[0]);
}

} // namespace

QString EightBitToText(const QByteArray& bytes, const QByteArray& codePage) {
    iconv_t converter = codePage.isEmpty() ? reinterpret_cast<iconv_t>(-1)
                                           : iconv_open(kUtf16, codePage.constData());
    const bool haveCodePage = converter != reinterpret_cast<iconv_t>(-1);
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        QChar ch;
        if (haveCodePage)
            ch = ConvertByte(converter, byte);
        // A byte without a character of its own keeps its number, as in Latin-1.
        if (ch.isNull() || ch == QChar::ReplacementCharacter)
            ch = haveCodePage ? QChar(static_cast<char16_t>(byte)) : Cp1252ToChar(byte);
        text.append(ch);
    }
    if (haveCodePage)
        iconv_close(converter);
    return text;
}

QString SerialToStr(const SerialRecord* record) {
    const std::uint8_t* b = record->bytes;
    return Hex(b[6], 1) + Hex(unsigned{b[4]} + unsigned{b[5]}, 2) + u'-' + Hex(b[3], 2) + u'-' +
           Hex(b[2], 2) + Hex(b[1], 2) + Hex(b[0], 2);
}
