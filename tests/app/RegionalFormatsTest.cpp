#include "app/RegionalFormats.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char16_t* pattern;
    const char16_t* without;
};

class WithoutTimeZoneTest : public testing::TestWithParam<PatternCase> {};

TEST_P(WithoutTimeZoneTest, DropsTheZoneFieldAndKeepsTheRest) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(WithoutTimeZone(QString::fromUtf16(c.pattern)), QString::fromUtf16(c.without))
        << QString::fromUtf16(c.pattern).toStdString();
}

// Long time patterns as Qt's locales have them, and a few made up for the edges.
INSTANTIATE_TEST_SUITE_P(
    Table, WithoutTimeZoneTest,
    testing::Values(
        PatternCase{u"HH:mm:ss t", u"HH:mm:ss"}, PatternCase{u"h:mm:ss AP t", u"h:mm:ss AP"},
        PatternCase{u"t HH:mm:ss", u"HH:mm:ss"}, PatternCase{u"H:mm:ss (t)", u"H:mm:ss"},
        PatternCase{u"Bh:mm:ss [t]", u"Bh:mm:ss"},
        PatternCase{u"AP h\uC2DC m\uBD84 s\uCD08 t", u"AP h\uC2DC m\uBD84 s\uCD08"},
        PatternCase{u"H:mm:ss '\u0447'. t", u"H:mm:ss '\u0447'."},
        PatternCase{u"HH:mm:ss tttt", u"HH:mm:ss"}, PatternCase{u"HH:mm:ss\u00A0t", u"HH:mm:ss"},
        // No zone: unchanged, quoted t included.
        PatternCase{u"HH:mm:ss", u"HH:mm:ss"}, PatternCase{u"HH 'at' mm", u"HH 'at' mm"},
        PatternCase{u"HH 'it''s' mm t", u"HH 'it''s' mm"}, PatternCase{u"", u""},
        PatternCase{u"t", u""}));

// The window's clock in the conversions' plain form: the weekday counted from Sunday 0, and the
// milliseconds dropped, not rounded into the seconds.
struct ClockCase {
    QDateTime when;
    std::uint32_t date;
    std::uint32_t time;
};

class LocalDateTimeFromQtTest : public testing::TestWithParam<ClockCase> {};

TEST_P(LocalDateTimeFromQtTest, PacksAsTheReaderTakesIt) {
    const ClockCase& c = GetParam();
    const LocalDateTime local = LocalDateTimeFromQt(c.when);
    EXPECT_EQ(PackDate(local), c.date) << std::hex << PackDate(local);
    EXPECT_EQ(PackTime(local), c.time) << std::hex << PackTime(local);
}

QDateTime At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalDateTimeFromQtTest,
    testing::Values(ClockCase{At(2024, 3, 15, 14, 5, 9, 876), 0x07E8030Fu, 0x060E0509u}, // Friday
                    ClockCase{At(2024, 3, 17, 0, 0, 0), 0x07E80311u, 0x01000000u},       // Sunday
                    ClockCase{At(2024, 3, 16, 23, 59, 59, 999), 0x07E80310u,
                              0x07173B3Bu},                                         // Saturday
                    ClockCase{At(2024, 3, 18, 12, 0, 0), 0x07E80312u, 0x020C0000u}, // Monday
                    ClockCase{At(1, 1, 1, 0, 0, 0), 0x00010101u, 0x02000000u}));    // Monday

} // namespace
