/*
 * Runs WithoutTimeZone over a table of time patterns and compares each result with the pattern
 * expected once the zone is gone.
 */
#include "RegionalFormats.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char16_t* pattern;
    const char16_t* without;
};

class WithoutTimeZoneTest : public testing::TestWithParam<PatternCase> {};

// The blank or no-break space beside the field goes with it, and so do brackets around it:
// "H:mm:ss (t)" becomes "H:mm:ss". A run such as "tttt" is one field. A t between quotes is
// literal text and stays, as in "HH 'at' mm".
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

} // namespace
