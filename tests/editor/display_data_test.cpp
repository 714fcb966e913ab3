// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/display_data.h"
#include "editor/station_reading.h"
#include "io/error.h"
#include "measurement/station_index.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kal;
using namespace kaltest;

namespace {
// Builds a state in memory, with no file behind it. The target count decides how many grid rows
// DisplayData lays out, and the value 1.5 returns below as the station text " 1.500" and as the
// starting height in the derived height difference.
EditorState stateWith(int targets) {
    EditorState st;
    st.PS.iZiele = static_cast<std::uint32_t>(targets);
    st.PS.dFernrohr = 1.5;
    return st;
}
} // namespace

TEST(DisplayData, StationFieldTexts) {
    EditorState st = stateWith(0);
    // The literal is split because a hex escape swallows every hex digit that follows, so "\xFC1"
    // would be a single escape too large for a char. The stored byte FC is ü in Latin-1, and the
    // display turns it into UTF-8.
    setFieldText(st.PS.sNR, "P\xFC"
                            "1");
    // The largest 32-bit unsigned value: a conversion through a signed int would show -1 here.
    st.PS.iCode = 4294967295u;
    // This value and the temperature below are exact in binary and lie halfway between two
    // possible texts. They must round away from zero, to 1013.13 and 12.3; rounding half to even
    // would give 1013.12 and 12.2.
    st.PS.dLuftDruck = 1013.125;
    st.PS.dTemperatur = 12.25;
    st.PS.dEDM = 0;
    st.PS.iTag = 5;
    st.PS.iMonat = 6;
    st.PS.iJahr = 2023;
    st.PS.dZeit = 10.3;
    setFieldText(st.PS.sBem, "Bem");
    DisplayData(st);
    std::array<std::string, StationFieldCount> expected = {
        "Pü1",    "Pü1",    "4294967295", "1013.13", "12.3",
        " 1.500", " 0.000", "050623",     "10.30",   "Bem"};
    EXPECT_EQ(st.fields, expected);
}

TEST(DisplayData, DateTextPieces) {
    // Each part keeps its last two characters, so day 123 gives "23" and year 2000 gives "00". Day
    // and month are padded with zeros but the year with a space, which is why year 7 ends the text
    // as " 7".
    struct {
        std::uint32_t d, m, y;
        const char* text;
    } cases[] = {{5, 6, 2023, "050623"},
                 {123, 12, 2000, "231200"},
                 {1, 1, 7, "0101 7"},
                 {0, 0, 0, "0000 0"}};
    for (const auto& c : cases) {
        TStandpunkt ps;
        ps.iTag = c.d;
        ps.iMonat = c.m;
        ps.iJahr = c.y;
        EXPECT_EQ(dateText(ps), c.text);
    }
}

TEST(DisplayData, GridShapeAndHeaders) {
    // Without targets the header is the only row, and it is then not fixed, though its texts are
    // still filled in.
    EditorState st = stateWith(0);
    DisplayData(st);
    EXPECT_EQ(st.grid.rowCount(), 1);
    EXPECT_EQ(st.grid.fixedRows(), 0);
    EXPECT_EQ(gridCellText(st, 0, 11), "GeräteNr.");
    EXPECT_EQ(gridCellText(st, 0, 14), "V I");

    st = stateWith(3);
    // The marker may stand anywhere in the station remark, but its case counts: the lower-case
    // text further down brings the plain header back.
    setFieldText(st.PS.sBem, "x SONNENAZIMUT y");
    DisplayData(st);
    EXPECT_EQ(st.grid.rowCount(), 4);
    EXPECT_EQ(st.grid.fixedRows(), 1);
    EXPECT_EQ(gridCellText(st, 0, 14), "V I / MEZ I");
    EXPECT_EQ(gridCellText(st, 0, 15), "VII / MEZII");
    setFieldText(st.PS.sBem, "sonnenazimut");
    DisplayData(st);
    EXPECT_EQ(gridCellText(st, 0, 14), "V I");
}

TEST(DisplayData, TargetCells) {
    EditorState st = stateWith(1);
    TZielpunkt& t = st.PZ[0];
    setFieldText(t.sNr, "2001");
    t.iCode = 3;
    // A tiny negative angle rounds to zero and must appear as "  0.0000", without a minus sign.
    t.dHz0 = -1e-10;
    t.dHz1 = 0;
    // A direction of -1 leaves its cell empty, whereas the 0 in dHz1 is a real reading and is
    // shown.
    t.dHz2 = -1;
    t.dStrecke = 12.3456;
    t.dDist = 12.3456;
    t.dDH = 1.25;
    t.dEDMNR = 905.5;
    t.dSeitw = -0.5;
    // The last column comes from this pair: 99.9990 + 300.0030 = 400.0020, which is 0.0020 over
    // the full circle. Half of that with the sign reversed is -0.0010, shown as -10 in units of
    // 0.0001.
    t.dZD1 = 99.9990;
    t.dZD2 = 300.0030;
    DisplayData(st);
    GridModel::Row expected = {"2001",     "     3",     "",         "12.346",    "   1.250",
                               "  0.0000", " 0.000",     " 0.000",   "   12.346", "  0.000",
                               "-0.500",   "    905.50", "  0.0000", "",          " 99.9990",
                               "300.0030", "",           "     -10"};
    EXPECT_EQ(gridRowTexts(st, 1), expected);

    // With both distances at zero their cells go blank, and so does column 11, although dEDMNR
    // still holds 905.5.
    t.dStrecke = 0;
    t.dDist = 0;
    DisplayData(st);
    EXPECT_EQ(gridCellText(st, 1, 3), "");
    EXPECT_EQ(gridCellText(st, 1, 8), "");
    EXPECT_EQ(gridCellText(st, 1, 11), "");
}

TEST(DisplayData, SunPointingShowsOnlyItsOwnColumns) {
    EditorState st = stateWith(1);
    TZielpunkt& t = st.PZ[0];
    setFieldText(t.sNr, "S1L");
    // The marker in the target's own remark selects the sun layout. Columns 14 and 15 then show
    // six decimals instead of four, and the last column stays empty although both readings are
    // present.
    setFieldText(t.sBem, "SONNENAZIMUT");
    t.dHz1 = 12.5;
    t.dHz2 = 212.5;
    t.dZD1 = 14.0512;
    t.dZD2 = 14.0630;
    // For an ordinary target this distance and the zenith distance below would be enough to derive
    // dDH and set Modified.
    t.dDist = 100;
    t.dZD0 = 50;
    DisplayData(st);
    GridModel::Row expected = {"S1L",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               " 12.5000",
                               "212.5000",
                               " 14.051200",
                               " 14.063000",
                               "SONNENAZIMUT",
                               ""};
    EXPECT_EQ(gridRowTexts(st, 1), expected);
    EXPECT_FALSE(st.Modified); // no height difference derived for the sun
}

TEST(DisplayData, HeightDifferenceCompletionSetsModifiedOnce) {
    EditorState st = stateWith(2);
    st.PZ[0].dDist = 100;
    st.PZ[0].dZD0 = 100;
    // The derived value is 1.5 - 1.2 + 100 * cos(100 gon) = 0.3. The cosine of a right angle is
    // not exactly zero in floating point, hence the tolerance in the check.
    st.PZ[0].dTafel = 1.2;
    st.PZ[1].dDist = 100; // no zenith distance: nothing derived
    DisplayData(st);
    EXPECT_NEAR(st.PZ[0].dDH, 0.3, 1e-12);
    EXPECT_EQ(gridCellText(st, 1, 4), "   0.300");
    EXPECT_EQ(st.PZ[1].dDH, 0);
    EXPECT_EQ(gridCellText(st, 2, 4), "   0.000");
    EXPECT_TRUE(st.Modified);
    // The height difference is now filled in, so drawing the same data again must not mark the
    // station as changed a second time.
    st.Modified = false;
    DisplayData(st);
    EXPECT_FALSE(st.Modified);
}

// A value that is no finite number is shown as such and marked, never as a number, also where
// an absent value would leave the cell empty; nothing is derived from it.
TEST(DisplayData, NumbersThatAreNoFiniteValuesAreMarked) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EditorState st = stateWith(1);
    st.PS.dLuftDruck = nan;
    st.PZ[0].dExz = -inf;
    st.PZ[0].dDist = inf; // would be completed into dH
    st.PZ[0].dZD0 = 100;
    st.PZ[0].dStrecke = nan; // shown only when above 0
    DisplayData(st);
    EXPECT_EQ(st.fields[FieldEditPSDruck], "ungültig");
    EXPECT_EQ(stationFieldProblem(st, FieldEditPSDruck),
              "In der Datei steht hier keine Zahl, sondern NaN");
    EXPECT_EQ(stationFieldProblem(st, FieldEditPSTemp), "");
    // Columns 3 and 8 normally stay blank unless the distance is above 0. Any comparison with NaN
    // is false, so a test for presence alone would hide it as an empty cell.
    const struct {
        int col;
        const char* problem;
    } cells[] = {{9, "-unendlich"}, {8, "+unendlich"}, {3, "NaN"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(gridCellText(st, 1, c.col), "ungültig");
        EXPECT_EQ(gridCellProblem(st, 1, c.col),
                  std::string("In der Datei steht hier keine Zahl, sondern ") + c.problem);
    }
    EXPECT_EQ(gridCellProblem(st, 1, 7), "");
    // The distance and zenith distance are both set, yet the infinite distance must not spread
    // into dDH, from where it could be saved.
    EXPECT_EQ(st.PZ[0].dDH, 0.0);
    EXPECT_FALSE(st.Modified);
}

TEST(DisplayData, ColumnWidthsFollowWidestTextPlusFour) {
    EditorState st = stateWith(1);
    // Ten units per byte make the widths predictable: 12 * 10 + 4 = 124, 6 * 10 + 4 = 64, and 9 *
    // 10 + 4 = 94 for the header "Zielpunkt".
    st.measure = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
    setFieldText(st.PZ[0].sNr, "ABCDEFGHIJKL");
    DisplayData(st);
    EXPECT_EQ(st.grid.columnWidths()[0], 124); // 12 characters beat "Zielpunkt"
    EXPECT_EQ(st.grid.columnWidths()[1], 64);  // "     0" beats "Code"
    setFieldText(st.PZ[0].sNr, "A");
    DisplayData(st); // widths start afresh
    EXPECT_EQ(st.grid.columnWidths()[0], 94);
}

TEST(LiesStandpunkt, ReadsMeansShowsAndSelects) {
    StationSpec a = simpleStation("P1", 1);
    a.targets[0].hz0 = 55; // stored mean is replaced
    a.targets[0].dh = 0;
    StationSpec b = simpleStation("P1", 0);
    TempDir dir;
    EditorState st;
    st.AktFileName = dir.write("r.BIN", BinBuilder().station(a).station(b).bytes());
    BuildPIndex(st.AktFileName, st.stationIndex);
    // The second station starts at byte 257, after a station block of 104 bytes and one target
    // block of 153. Both stations are named P1, so the selection has to go by offset and not by
    // name.
    LiesStandpunkt(st, 257);
    EXPECT_EQ(st.stationIndex.selected(), 1);
    EXPECT_EQ(st.iVer, 202000u);
    EXPECT_FALSE(st.Modified);
    for (const auto& t : st.PZ)
        EXPECT_EQ(fieldText(t.sNr), "");

    LiesStandpunkt(st, 0);
    EXPECT_EQ(st.stationIndex.selected(), 0);
    EXPECT_NEAR(st.PZ[0].dHz0, 10, 1e-9);
    EXPECT_TRUE(st.Modified); // the display derived a height difference
    EXPECT_EQ(st.grid.rowCount(), 2);

    // With an empty index the block can still be read at its offset; only the selection falls back
    // to -1.
    st.stationIndex.clear();
    LiesStandpunkt(st, 257); // no entry with that offset
    EXPECT_EQ(st.stationIndex.selected(), -1);
}

TEST(LiesStandpunkt, BlockEndingEarlyKeepsTheDisplay) {
    std::string bytes = BinBuilder().station(simpleStation("P1", 2)).bytes();
    TempDir dir;
    EditorState st;
    // Keeps the station block, the whole first target and 50 of the 153 bytes of the second.
    st.AktFileName = dir.write("cut.BIN", bytes.substr(0, 104 + 153 + 50));
    // Two targets would give 3 rows, so a count that is still 7 proves the grid was not rebuilt.
    st.grid.setRowCount(7);
    EXPECT_THROW(LiesStandpunkt(st, 0), KaloviraError);
    // The blocks read before the failure do reach the state. After the exception the data and the
    // display therefore no longer belong together.
    EXPECT_EQ(fieldText(st.PS.sNR), "P1");
    EXPECT_EQ(fieldText(st.PZ[0].sNr), "T1");
    EXPECT_EQ(fieldText(st.PZ[1].sNr), "");
    EXPECT_EQ(st.grid.rowCount(), 7);
}
