// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The data check in the editor: the panel keeps the first lines, the whole list can be
// saved, and the user can cancel.
#include "computations/data_check.h"
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kal;
using namespace kaltest;

namespace {

using Session = EditorSession;

// Six occupations of one station with 50 targets of one name: every target meets every
// other in each of the 15 pairs, far more lines than the panel keeps.
BinBuilder manyCheckLines() {
    StationSpec st = simpleStation("P", 0);
    for (int k = 0; k < 50; ++k) {
        TargetSpec t;
        t.name = "T";
        t.hz1 = 10 + k;
        t.zd1 = 90 + k * 0.1;
        t.zd2 = 400 - t.zd1;
        t.dist = 100 + k;
        st.targets.push_back(t);
    }
    BinBuilder b;
    for (int i = 0; i < 6; ++i)
        b.station(st);
    return b;
}

} // namespace

TEST(EditorCheck, PanelKeepsTheFirstLinesAndSavesTheWholeList) {
    Session s(manyCheckLines());
    const std::vector<std::string> all =
        CheckDoppelmessungen(s.path, s.st().stationIndex, s.ed.limits());
    ASSERT_GT(all.size(), kPanelLineLimit);

    s.ed.ToolButton19Click();
    const ResultsPanel& panel = s.ed.panel();
    ASSERT_EQ(panel.lines.size(), kPanelLineLimit);
    EXPECT_EQ(panel.lines.front(), all.front());
    EXPECT_EQ(panel.lines.back(), all[kPanelLineLimit - 1]);
    EXPECT_EQ(panel.note, std::to_string(all.size()) + " Zeilen, gezeigt werden die ersten " +
                              std::to_string(kPanelLineLimit));
    EXPECT_TRUE(panel.canSaveAll);
    EXPECT_GT(s.ui.cancellableCalls, 0);
    EXPECT_FALSE(s.ui.cancellableOpen);

    const std::string list = s.dir.path("LISTE.TXT").string();
    s.ed.saveCheckList(list);
    EXPECT_TRUE(s.ui.errors.empty());
    std::string expected;
    for (const std::string& l : all)
        expected += l + "\r\n";
    EXPECT_EQ(readFile(list), expected);

    // The board height listing that follows replaces the note.
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(0, 1);
    s.ed.ToolButton12Click();
    EXPECT_EQ(s.ed.panel().caption, "Tafelhöhenkorrektur T – E.BIN");
    EXPECT_TRUE(s.ed.panel().note.empty());
}

TEST(EditorCheck, CancelKeepsTheLinesFoundSoFarAndClosesTheProgress) {
    Session s(manyCheckLines());
    s.ui.cancelAtCall = 1; // "Abbrechen" as soon as the progress shows
    s.ed.ToolButton19Click();
    const ResultsPanel& panel = s.ed.panel();
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(panel.lines.empty());
    EXPECT_EQ(panel.note, "Messdatencheck abgebrochen: 0 von 15 Paaren von Besetzungen "
                          "verglichen, 0 Zeilen gefunden");
    EXPECT_EQ(s.ed.statusText(), panel.note);
    EXPECT_TRUE(panel.canSaveAll);
    EXPECT_FALSE(s.ui.cancellableOpen);
    EXPECT_TRUE(s.ui.errors.empty());

    // A cancelled save leaves no partial list behind.
    s.ui.cancellableCalls = 0;
    const std::string list = s.dir.path("LISTE.TXT").string();
    s.ed.saveCheckList(list);
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_FALSE(s.ui.cancellableOpen);
}

TEST(EditorCheck, AFailureClosesTheProgress) {
    std::string bytes = manyCheckLines().bytes();
    Session s(BinBuilder().raw(bytes));
    s.dir.write("E.BIN", bytes.substr(0, bytes.size() - 20)); // cut short after opening
    s.ed.ToolButton19Click();
    EXPECT_EQ(s.ui.errors,
              std::vector<std::string>{"Versuch hinter dem Dateiende zu lesen\nDatei: " + s.path});
    EXPECT_FALSE(s.ui.cancellableOpen);
}
