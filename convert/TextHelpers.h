#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>

// An error a conversion raises; the window's default error box shows its text.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Value in decimal, then "0" put in front of everything (sign included) until Width is reached.
QString IntToStrZ(std::int32_t value, std::int32_t width);
// Text with every occurrence of Ch removed.
QString DelChar(const QString& text, QChar ch);
// Text with every blank (U+0020 only) removed.
QString DelSpaces(const QString& text);
// Text from its first character that is not a blank.
QString TrimLeftSpaces(const QString& text);
// The characters in front of the first Sep, or the whole text when there is none.
QString CopyBefore(const QString& text, QChar sep);
// Returns CopyBefore(text, sep) and replaces text by the rest with leading blanks trimmed; the
// rest begins with the separator, which the caller removes (unless Sep is the blank).
QString CutField(QString& text, QChar sep);
// The four groups of a dotted IPv4 text as IpStrToInt reads them: blanks dropped first, then the
// fields between the dots; a missing group is empty, anything after the fourth is ignored.
std::array<QString, 4> AddressGroups(const QString& text);
// Dotted IPv4 text to the library's address, first group in the top byte. Groups are added in
// 32-bit arithmetic without a range test, so a group above 255 carries into the next one.
// Throws ConvertError for a group that is not a decimal number.
std::uint32_t IpStrToInt(const QString& text);
