// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/station_lines.h"
#include "beb_test_support.h"
#include "computations/face_means.h"
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kal;
using bebtest::target;

namespace {

// The column lines are compared as whole texts, because readers of the format depend on the
// positions of the headings.
const std::string kStationColumns = "CC Standpunkt         Code  Druck   Tag    Zeit   Bem.";
const std::string kSunColumns = "CC RI-Zielp   RI-Sonne   TAG     MEZ";
const std::string kTargetColumns =
    "CC Zielpunkt          Code        Hz          S     seitw.    dH          V        F     "
    "   T        E        R       TT  TF    Druck      EDMNR    MG     DI       Exz.  Bem.";

// Station 1001: P 1013.25, 12.5 degrees, instrument height 1.562, no EDM height.
TStandpunkt station1001() {
    // Leaves dEDM at its default on purpose: several tests check that the writer puts the
    // instrument height 1.562 there.
    TStandpunkt ps;
    setFieldText(ps.sNR, "1001");
    ps.dLuftDruck = 1013.25;
    ps.dTemperatur = 12.5;
    ps.dFernrohr = 1.562;
    ps.iTag = 15;
    ps.iMonat = 6;
    ps.iJahr = 2008;
    ps.dZeit = 10.30;
    return ps;
}

// Readings in both faces with means that are easy to check: (10.0000 + 210.0010 - 200) / 2 =
// 10.0005 for the direction and (99.1230 + 400 - 300.8790) / 2 = 99.1220 for the zenith distance.
TZielpunkt target2001() {
    TZielpunkt t = target("2001");
    t.iCode = 3;
    t.dTafel = t.dReflektor = 1.3;
    t.dHz1 = 10.0;
    t.dHz2 = 210.0010;
    t.dZD1 = 99.1230;
    t.dZD2 = 300.8790;
    t.dDist = 250.123;
    t.dEDMNR = 630945.01;
    t.lDI = 1;
    return t;
}

// Forms the face means as the export does, then writes the station.
std::vector<std::string> linesOf(TStandpunkt& ps, TZielpunkte& pz,
                                 const std::vector<TZielpunkt>& targets) {
    ps.iZiele = static_cast<std::uint32_t>(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        pz[i] = targets[i];
    // Has to come before the writer, since the codes and columns use the means dHz0 and dZD0,
    // while the tests fill in the readings of the two faces.
    faceMeans(ps, pz);
    return bebtest::writtenLines([&](TextFileWriter& out) { SchreibBEBStandpunkt(out, ps, pz); });
}

// For tests that need just the lines. The station is taken by value, so what the writer changes in
// it stays out of the caller's record.
std::vector<std::string> linesOf(TStandpunkt ps, const std::vector<TZielpunkt>& targets) {
    TZielpunkte pz{};
    return linesOf(ps, pz, targets);
}

// The 1-based column range [from, to] of a line.
std::string cols(const std::string& line, std::size_t from, std::size_t to) {
    // Columns 4 to 19 become substr(3, 16), the name field.
    return line.substr(from - 1, to - from + 1);
}

} // namespace

TEST(StationLines, HeadLinesAndAOneTargetStation) {
    TStandpunkt ps = station1001();
    TZielpunkte pz{};
    const auto lines = linesOf(ps, pz, {target2001()});
    // Three head lines, the observation line, the comparison of the two faces and the closing
    // empty line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], kStationColumns);
    EXPECT_EQ(lines[1], "SP 1001            " + std::string(" ") + "    0" + " 1013.25" +
                            " 150608" + " 10.30" + " ");
    EXPECT_EQ(lines[2], kTargetColumns);
    EXPECT_EQ(lines[2].size(), 174u);
    // One target: no direction, Hz shows 0.0000 without a minus sign.
    EXPECT_EQ(lines[3].substr(0, 2), "DZ");
    EXPECT_EQ(cols(lines[3], 29, 38), "    0.0000");
    // The target has directions in both faces, but a station with one target gives them up, and
    // the record shows it afterwards.
    EXPECT_EQ(pz[0].dHz0, kNoDirection);
    EXPECT_EQ(lines[5], "");
}

TEST(StationLines, ObservationLineColumnsOfTarget2001) {
    TStandpunkt ps = station1001();
    TZielpunkt other = target("2002");
    // The second target keeps the direction of the first one alive. It has a single face, so it
    // adds one line and no face comparison, which makes seven lines.
    other.dHz1 = 50;
    TZielpunkte pz{};
    const auto lines = linesOf(ps, pz, {target2001(), other});
    ASSERT_EQ(lines.size(), 7u);
    const std::string& l = lines[3];
    EXPECT_EQ(l, std::string("RG") + " 2001            " + "       3" + "    10.0005" +
                     "     0.000" + "    0.000" + "     3.711" + "    99.1220" + "    1.562" +
                     "    1.300" + "    1.562" + "    1.300" + "   12.5" + " 0.0" + "  1013.04" +
                     "    630945.01 DI" + "   250.123" + "    0.000" + " ");
    // The documented columns.
    EXPECT_EQ(cols(l, 4, 19), "2001            ");
    EXPECT_EQ(cols(l, 21, 27), "      3");
    EXPECT_EQ(cols(l, 29, 38), "   10.0005");
    EXPECT_EQ(cols(l, 59, 67), "    3.711");
    EXPECT_EQ(cols(l, 69, 78), "   99.1220");
    EXPECT_EQ(cols(l, 98, 105), "   1.562");
    EXPECT_EQ(cols(l, 116, 121), "  12.5");
    EXPECT_EQ(cols(l, 123, 125), "0.0");
    EXPECT_EQ(cols(l, 127, 134), " 1013.04");
    EXPECT_EQ(cols(l, 136, 150), "   630945.01 DI");
    EXPECT_EQ(cols(l, 152, 160), "  250.123");
    EXPECT_EQ(cols(l, 162, 169), "   0.000");
    EXPECT_EQ(l.size(), 170u); // an empty remark leaves the blank of column 170 last
    // HzI-HzII is 10.0000 - (210.0010 - 200) = -0.0010, and i is (99.1230 + 300.8790 - 400) / 2 =
    // 0.0010.
    EXPECT_EQ(lines[4], "CC HzI   10.0000 HzII  210.0010 HzI-HzII   -0.0010"
                        " VI 99.123000 VII 300.879000 i    0.0010");
    // Side effects left in the working record.
    EXPECT_EQ(ps.dEDM, 1.562);
    // The slope part 250.123 * cos(99.1220 gon) is 3.4495, and the instrument height less the
    // target height, 1.562 - 1.300, adds 0.262.
    EXPECT_NEAR(pz[0].dDH, 3.7114849, 1e-6);
    // Target 2002: direction only.
    EXPECT_EQ(lines[5].substr(0, 3), "RI ");
    EXPECT_EQ(cols(lines[5], 127, 134), "    0.00");
    EXPECT_EQ(cols(lines[5], 136, 150), "        0      ");
    EXPECT_EQ(lines[6], "");
}

TEST(StationLines, PressureDeviceTextAndHeightDifferenceCases) {
    struct Case {
        const char* what;
        double dist, strecke, zd1, dh;
        std::uint8_t lDI;
        double edmnr;
        const char* code;
        const char* pm;     // columns 127-134
        const char* device; // columns 136-150
        double dhAfter;
    } cases[] = {
        {"slope distance, no zenith distance, no dH: P", 100, 0, 0, 0, 0, 0, "RD", " 1013.25",
         "        0    MB", 0},
        {"stored dH kept and used", 100, 0, 0, 2.5, 1, 7, "RD", " 1013.20", "        7.00 DI", 2.5},
        {"horizontal distance only: Pm 0", 0, 80, 0, 0, 1, 7, "RS", "    0.00", "        7.00 DI",
         0},
        {"direction and zenith distance: Pm 0", 0, 0, 99, 1.5, 0, 0, "RZ", "    0.00",
         "        0      ", 1.5},
    };
    for (const auto& c : cases) {
        // A fresh station for each case, because the writer changes the record it is given.
        TStandpunkt ps = station1001();
        ps.dEDM = 1.6;
        TZielpunkt t = target("Z");
        t.dHz1 = 100;
        t.dDist = c.dist;
        t.dStrecke = c.strecke;
        t.dZD1 = c.zd1;
        t.dDH = c.dh;
        t.lDI = c.lDI;
        t.dEDMNR = c.edmnr;
        TZielpunkte pz{};
        // REF makes it a station of two targets, so the direction of Z counts. Having no readings,
        // REF takes a single line, which puts the line under test at index 4.
        const auto lines = linesOf(ps, pz, {target("REF"), t});
        ASSERT_GE(lines.size(), 6u) << c.what;
        const std::string& l = lines[4];
        EXPECT_EQ(l.substr(0, 2), c.code) << c.what;
        EXPECT_EQ(cols(l, 98, 105), "   1.600") << c.what; // a given EDM height stays
        EXPECT_EQ(cols(l, 127, 134), c.pm) << c.what;
        EXPECT_EQ(cols(l, 136, 150), c.device) << c.what;
        // A stored height difference must survive the writer, and one that cannot be computed must
        // stay 0.
        EXPECT_EQ(pz[1].dDH, c.dhAfter) << c.what;
    }
}

TEST(StationLines, EmptyCodeLineStartsWithTheBlank) {
    TStandpunkt ps = station1001();
    const auto lines = linesOf(ps, {target("A"), target("B")});
    ASSERT_EQ(lines.size(), 6u);
    // With no code the line is two characters shorter at the front, and the later columns move
    // left with it: Hz starts at index 26 instead of 28.
    EXPECT_EQ(lines[3].substr(0, 6), " A    ");
    EXPECT_EQ(lines[3].substr(26, 10), "    0.0000"); // the no-direction marker
}

TEST(StationLines, HeadLinesOfStationsWithoutTargets) {
    TStandpunkt ps = station1001();
    setFieldText(ps.sBem, "Pfeiler 3");
    // All bits set is -1 when read as a signed number.
    ps.iCode = 0xFFFFFFFFu; // "%5d" shows it signed
    ps.iJahr = 8;
    // A day of three digits keeps its last two, so 123 appears as 23. The year 8 is filled with a
    // blank, whereas 2008 gives 08.
    ps.iTag = 123;
    auto lines = linesOf(ps, {});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "SP 1001            " + std::string(" ") + "   -1" + " 1013.25" +
                            " 2306 8" + " 10.30" + " Pfeiler 3");
    EXPECT_EQ(lines[3], "");

    // The word is found anywhere in the remark, here between two X, and brings in the extra line
    // of sun columns.
    setFieldText(ps.sBem, "XSONNENAZIMUTX");
    lines = linesOf(ps, {});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], kSunColumns);
    EXPECT_EQ(lines[3], kTargetColumns);
}

TEST(StationLines, NamesAndRemarksAreCopiedByteForByte) {
    TStandpunkt ps = station1001();
    // The literal is split because the letter e is a hex digit and would otherwise be taken as
    // part of the escape. Bytes 81h and 9Dh have no character in Windows-1252, so a conversion on
    // the way would show.
    setFieldText(ps.sNR, "Stra\xDF"
                         "e\x81\x9D");
    TZielpunkt a = target("ABCDEFGHIJKLMNOP", "Bem\xE4rkung 12345678901"); // both fields full
    a.dHz1 = 1;
    const auto lines = linesOf(ps, {a, target("B")});
    EXPECT_EQ(lines[1].substr(0, 20), "SP Stra\xDF"
                                      "e\x81\x9D         ");
    EXPECT_EQ(lines[3].substr(3, 17), "ABCDEFGHIJKLMNOP ");
    // The remark given is 21 characters long and its field holds 20, so the last 1 is lost. It
    // starts in column 171, after the blank.
    EXPECT_EQ(lines[3].substr(170), "Bem\xE4rkung 1234567890");
}

namespace {

// The remark alone turns the ordinary station into a sun azimuth station.
TStandpunkt sunStation() {
    TStandpunkt ps = station1001();
    setFieldText(ps.sBem, "SONNENAZIMUT");
    ps.iTag = 3;
    ps.iMonat = 7;
    ps.iJahr = 2009;
    return ps;
}

TZielpunkt sunPointing(const char* name, double hz1, double hz2, double t1, double t2) {
    TZielpunkt t = target(name, "SONNE");
    t.dHz1 = hz1;
    t.dHz2 = hz2;
    t.dZD1 = t1;
    t.dZD2 = t2;
    return t;
}

// The reference target for the azimuth, with the face mean (12.3456 + 212.3460 - 200) / 2 =
// 12.3458.
TZielpunkt kirche() {
    TZielpunkt t = target("KIRCHE");
    t.dHz1 = 12.3456;
    t.dHz2 = 212.3460;
    return t;
}

} // namespace

TEST(StationLines, SunAzimuthStation) {
    const auto lines =
        linesOf(sunStation(), {kirche(), sunPointing("S1L", 150.1234, 350.1240, 14.0512, 14.0830),
                               sunPointing("S2R", 155.0, 355.0, 14.1000, 14.1206)});
    // Each face of a sun pointing has its own line with the reference direction of the same face,
    // the sun direction and the time in decimal hours: 14.0512 is 14 + 5/60 + 12/3600 =
    // 14.08666667. The reference target gets its AI line only at the last target, just before the
    // face comparison of that one. The i values come from times run through the zenith distance
    // formula: (14.0512 + 14.0830 - 400) / 2 = -185.9329.
    const std::vector<std::string> expected = {
        kStationColumns,
        "SP 1001             " + std::string("    0") + " 1013.25 030709 10.30 SONNENAZIMUT",
        kSunColumns,
        kTargetColumns,
        "CC HzI   12.3456 HzII  212.3460 HzI-HzII   -0.0004",
        "OL   12.3456   150.1234 030709 14.08666667",
        "OL  212.3460   350.1240 030709 14.14166667",
        "CC HzI  150.1234 HzII  350.1240 HzI-HzII   -0.0006 VI 14.051200 VII 14.083000 i -185.9329",
        "OR   12.3456   155.0000 030709 14.16666667",
        "OR  212.3460   355.0000 030709 14.20166667",
        // Target 1 with its own code letter, and P although it has no distance.
        std::string("AI") + " KIRCHE          " + "       0" + "    12.3458" + "     0.000" +
            "    0.000" + "     0.000" + "     0.0000" + "    1.562" + "    0.000" + "    1.562" +
            "    0.000" + "   12.5" + " 0.0" + "  1013.25" + "         0      " + "     0.000" +
            "    0.000" + " ",
        "CC HzI  155.0000 HzII  355.0000 HzI-HzII    0.0000 VI 14.100000 VII 14.120600 i -185.8897",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(StationLines, SunPointingVariants) {
    // Without a face II time only the face I sun line; the azimuth line follows the last
    // target even when that target is not a sun pointing.
    TZielpunkt plain = target("MAST");
    plain.dHz1 = 80;
    auto lines = linesOf(sunStation(), {kirche(), sunPointing("S1", 150, 350, 9.3, 0), plain});
    // Four head lines, the comparison for KIRCHE, one sun line, the comparison for S1, the AI line
    // and the empty line. MAST gets no observation line of its own in a sun station.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5], "OO   12.3456   150.0000 030709 9.50000000");
    EXPECT_EQ(lines[6].substr(0, 8), "CC HzI  ");
    EXPECT_EQ(lines[7].substr(0, 10), "AI KIRCHE ");

    // In an ordinary station a sun pointing is an observation line with its sun code.
    lines = linesOf(station1001(), {kirche(), sunPointing("S1L", 150, 350, 14.0512, 0)});
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5].substr(0, 7), "OL S1L ");
    EXPECT_EQ(lines[5].substr(170), "SONNE");
}

TEST(StationLines, DamagedReadingsStillGiveALine) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TZielpunkt huge = target("H");
    // Near 1e300 neighbouring doubles lie so far apart that taking away 400 changes nothing, so a
    // loop reducing the angle step by step would not end.
    huge.dHz1 = 1e300; // the face difference must not loop for ever
    huge.dHz2 = 0;
    TZielpunkt infinite = target("I");
    infinite.dHz1 = inf;
    infinite.dHz2 = 3;
    TZielpunkt notANumber = target("N");
    notANumber.dDist = nan;
    notANumber.dZD1 = 99;
    const auto lines = linesOf(station1001(), {huge, infinite, notANumber});
    // The first two targets have a reading in each face and so take two lines, the third takes
    // one. Together with three head lines and the empty line that makes nine.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3].substr(0, 4), "RI H");
    EXPECT_EQ(lines[5].substr(0, 4), "RI I");
}

TEST(DecimalHours, SplitsOnTheDecimalDigits) {
    // The digits after the point are minutes and seconds, so 10.304512 is 10 h 30 min 45.12 s.
    // 0.29 * 100 is 28.999999999999996 as a double, and plain truncation would lose a minute.
    // Sixty minutes or seconds carry over: 1.6000 gives 2 and 1.0060 gives 1 + 60/3600.
    struct {
        double x;
        const char* expected; // "%10.8f"
    } cases[] = {{7.0100, "7.01666667"},       {0.2900, "0.48333333"},     {14.0512, "14.08666667"},
                 {-1.3000, "-1.50000000"},     {10.304512, "10.51253333"}, {1.0060, "1.01666667"},
                 {1.6000, "2.00000000"},       {23.5959, "23.99972222"},   {0, "0.00000000"},
                 {12.00000001, "12.00000003"}, {12.0000005, "12.00000139"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(DezimalStunden(c.x), 0, 8), c.expected) << c.x;
}

TEST(DecimalHours, ExactForEverySecondOfTheDay) {
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                // Built as text and parsed, so x is the double nearest to the decimal number, with
                // the same rounding error a typed time has.
                const double x =
                    parseNumberOrZero(std::to_string(h) + "." + (m < 10 ? "0" : "") +
                                      std::to_string(m) + (s < 10 ? "0" : "") + std::to_string(s));
                const double exact = h + m / 60.0 + s / 3600.0;
                // An assertion that ends the test at the first mismatch, as there are 86400 values
                // to go through.
                ASSERT_EQ(formatFixed(DezimalStunden(x), 0, 8), formatFixed(exact, 0, 8)) << x;
                ASSERT_NEAR(DezimalStunden(x), exact, 1e-12) << x;
            }
}

TEST(DecimalHours, DamagedValuesStayFinite) {
    // At 1e15 a double has steps of 0.125, too coarse for minutes or seconds, so only a finite
    // result is asked for. NaN has to stay NaN and not turn into a plausible time.
    EXPECT_TRUE(std::isfinite(DezimalStunden(1e15)));
    EXPECT_TRUE(std::isnan(DezimalStunden(std::numeric_limits<double>::quiet_NaN())));
}
