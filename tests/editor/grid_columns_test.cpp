// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/display_data.h"
#include "editor_session.h"
#include "services/grid_columns.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace kal;
using namespace kaltest;

namespace {

// Every field of a target, so that a comparison shows any field an edit touched.
auto allFields(const TZielpunkt& t) {
    return std::make_tuple(std::string(fieldText(t.sNr)), t.iCode, t.dTafel, t.dReflektor, t.dHz0,
                           t.dHz1, t.dHz2, t.dStrecke, t.dSeitw, t.dDH, t.dZD0, t.dZD1, t.dZD2,
                           t.dEDMNR, t.dDist, t.dExz, t.lDI, std::string(fieldText(t.sBem)));
}

// One target whose fields all differ from what the cases below type, none of them derived
// by the display.
BinBuilder oneTarget() {
    StationSpec s = simpleStation("A", 1);
    TargetSpec& t = s.targets[0];
    t.code = 7;
    t.tafel = 1.2;
    t.reflektor = 0.1;
    t.hz0 = 10;
    t.strecke = 50;
    t.seitw = 0.5;
    t.dh = 2;
    t.zd0 = 100;
    t.edmnr = 905;
    t.exz = 0.05;
    t.bem = "alt";
    return BinBuilder().station(s);
}

int columnTitled(const EditorState& st, const std::string& title) {
    for (int c = 0; c < GridModel::kColumns; ++c)
        if (gridCellText(st, 0, c) == title) return c;
    return -1;
}

struct TypedCell {
    const char* title; // the column as the user sees it
    const char* typed;
    std::function<void(TZielpunkt&)> stores; // nothing: the column stores nothing
    const char* shownBack;
};

const TypedCell kTypedCells[] = {
    {"Zielpunkt", "ABCDEFGHIJKLMNOPQRST",
     [](TZielpunkt& t) { setFieldText(t.sNr, "ABCDEFGHIJKLMNOP"); }, "ABCDEFGHIJKLMNOP"},
    {"Code", "-1", [](TZielpunkt& t) { t.iCode = 4294967295u; }, "4294967295"},
    {"Hz", "12.5", [](TZielpunkt& t) { t.dHz0 = 12.5; }, " 12.5000"},
    {"Strecke", " 7.25 ", [](TZielpunkt& t) { t.dStrecke = 7.25; }, "7.250"},
    {"dH", "-1.5", [](TZielpunkt& t) { t.dDH = -1.5; }, "  -1.500"},
    {"V", "88.5", [](TZielpunkt& t) { t.dZD0 = 88.5; }, " 88.5000"},
    {"T", "1.6", [](TZielpunkt& t) { t.dTafel = 1.6; }, " 1.600"},
    {"R", "0.3", [](TZielpunkt& t) { t.dReflektor = 0.3; }, " 0.300"},
    {"DI", "45.678", [](TZielpunkt& t) { t.dDist = 45.678; }, "   45.678"},
    {"Exz", "0.125", [](TZielpunkt& t) { t.dExz = 0.125; }, "  0.125"},
    {"Seitw.", "-0.25", [](TZielpunkt& t) { t.dSeitw = -0.25; }, "-0.250"},
    {"GeräteNr.", "4711", [](TZielpunkt& t) { t.dEDMNR = 4711; }, "   4711.00"},
    {"Hz I", "12.25", [](TZielpunkt& t) { t.dHz1 = 12.25; }, " 12.2500"},
    {"Hz II", "0.5", [](TZielpunkt& t) { t.dHz2 = 0.5; }, "  0.5000"},
    {"V I", "101.25", [](TZielpunkt& t) { t.dZD1 = 101.25; }, "101.2500"},
    {"V II", "2.9875e2", [](TZielpunkt& t) { t.dZD2 = 298.75; }, "298.7500"},
    {"Bemerkung", "Gauß an der Mauer ABCDEF",
     [](TZielpunkt& t) { setFieldText(t.sBem, "Gau\xDF an der Mauer AB"); },
     "Gauß an der Mauer AB"},
    {"VIdx", "99", nullptr, "       0"},
};

} // namespace

// Typing into a column changes exactly the field shown in that column, and the cell shows the
// stored value at once, as the next display does.
TEST(GridColumns, TypingIntoAColumnStoresWhatItShows) {
    for (const TypedCell& c : kTypedCells) {
        SCOPED_TRACE(c.title);
        EditorSession s(oneTarget());
        ASSERT_FALSE(s.st().Modified);
        s.ed.ToolButton5Click(true);
        const int col = columnTitled(s.st(), c.title);
        ASSERT_GE(col, 0);
        TZielpunkt expected = s.st().PZ[0];
        if (c.stores) c.stores(expected);

        s.ed.StringGrid1SetEditText(col, 1, c.typed);
        EXPECT_EQ(allFields(s.st().PZ[0]), allFields(expected));
        EXPECT_EQ(s.st().Modified, c.stores != nullptr);
        EXPECT_EQ(gridCellText(s.st(), 1, col), c.shownBack); // what a save writes

        DisplayData(s.st());
        EXPECT_EQ(gridCellText(s.st(), 1, col), c.shownBack);
    }
}

// A column added to the grid needs a case above.
TEST(GridColumns, EveryColumnHasATypingCase) {
    for (const GridColumn& column : gridColumns()) {
        bool found = false;
        for (const TypedCell& c : kTypedCells)
            found = found || column.title == c.title;
        EXPECT_TRUE(found) << column.title;
    }
}
