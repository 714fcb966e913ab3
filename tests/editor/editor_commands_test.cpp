// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kal;
using namespace kaltest;

namespace {

using Session = EditorSession;

} // namespace

TEST(EditorExport, KeepsTheSelectedStationAndItsUnsavedEdits) {
    // A second station follows the edited one, so an export that left the state on the last block
    // would be noticed.
    StationSpec last = simpleStation("LAST", 1);
    last.edm = 0;
    Session s(BinBuilder().station(simpleStation("FIRST", 2)).station(last));
    // Switches editing on; without this the commands that change data stay locked.
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSTemp, "21.5");
    s.ui.choices = {UserInterface::Answer::Yes}; // the edit is saved before the export
    s.ed.ToolButton2Click();
    EXPECT_TRUE(s.ui.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(s.dir.path("E.BEB")));
    EXPECT_EQ(fieldText(s.st().PS.sNR), "FIRST");
    EXPECT_EQ(s.st().PS.dTemperatur, 21.5);
    // The first station block begins at byte 0 and holds its temperature as a double at offset 40,
    // so this reads the saved edit straight from the file.
    EXPECT_EQ(f64At(readFile(s.path), 40), 21.5);
    EXPECT_EQ(s.st().fields[FieldEditPS], "FIRST");
    EXPECT_EQ(s.st().stationIndex.selected(), 0);
    EXPECT_FALSE(s.ui.busy);
    // A second edit after the export checks that the save position still points to FIRST. If it
    // had moved on, this save would overwrite the block of LAST and offset 40 would keep 21.5.
    s.ed.stationFieldEdited(FieldEditPSTemp, "22.5");
    s.ed.ToolButton6Click(); // saves FIRST where it lies, not over another block
    EXPECT_EQ(f64At(readFile(s.path), 40), 22.5);
}

TEST(EditorExport, NothingOpenDoesNothing) {
    Session none;
    none.ed.ToolButton2Click();
    // The command returns before it even shows the busy state.
    EXPECT_EQ(none.ui.busyCalls, 0);
}

TEST(EditorCheck, PanelShowsTheLinesAndEscapeHidesIt) {
    StationSpec a = simpleStation("P1", 1);
    StationSpec b = simpleStation("P1", 1);
    // Equal station and target names make the two readings a pair to compare. The 0.5 m difference
    // is far above the 0.030 m limit, and at zenith distance 0 the cosine is 1, so it enters dH in
    // full.
    b.targets[0].dist += 0.5;
    Session s(BinBuilder().station(a).station(b));
    s.ed.ToolButton19Click();
    EXPECT_EQ(s.ed.panel().caption, "Messdatencheck E.BIN – Grenzwerte Hz 0.0050 gon, V 0.0050 "
                                    "gon, DI 0.030 m, dH 0.030 m");
    EXPECT_TRUE(s.ed.panel().visible);
    // The check derives dH from the stored zenith distance (0 here), so the distance shows twice.
    ASSERT_EQ(s.ed.panel().lines.size(), 2u);
    EXPECT_NE(s.ed.panel().lines[0].find("fdH"), std::string::npos);
    EXPECT_NE(s.ed.panel().lines[1].find("fDist"), std::string::npos);
    // Hiding the panel also drops its lines, so they cannot reappear when it is next shown.
    s.ed.hideResultsPanel();
    EXPECT_FALSE(s.ed.panel().visible);
    EXPECT_TRUE(s.ed.panel().lines.empty());

    Session none; // no file: the empty panel
    none.ed.ToolButton19Click();
    EXPECT_TRUE(none.ed.panel().visible);
    EXPECT_TRUE(none.ed.panel().lines.empty());
    EXPECT_TRUE(none.ui.errors.empty());
}

TEST(EditorKnob, PreconditionsAndNoChangesOnNo) {
    Session s(BinBuilder().station(simpleStation("A", 2)));
    s.ed.StringGrid1SelectCell(0, 1);
    s.ed.ToolButton12Click(); // locked
    EXPECT_TRUE(s.ui.questions.empty());
    s.ed.ToolButton5Click(true);
    // Row 0 is the header. The question must not come up until editing is on and a target row is
    // selected.
    s.ed.StringGrid1SelectCell(0, 0);
    s.ed.ToolButton12Click(); // no target row
    EXPECT_TRUE(s.ui.questions.empty());
    s.ed.StringGrid1SelectCell(0, 1);
    const std::string before = readFile(s.path);
    // No answer is queued, which counts as No. The listing still appears in the panel, but the
    // observation file stays the same byte for byte and no KNH file is created.
    s.ed.ToolButton12Click();
    EXPECT_EQ(s.ui.questions, std::vector<std::string>{"Tafelhöhenkorrektur anbringen"});
    EXPECT_EQ(s.ed.panel().caption, "Tafelhöhenkorrektur T1 – E.BIN");
    EXPECT_EQ(readFile(s.path), before);
    EXPECT_FALSE(std::filesystem::exists(s.dir.path("E.KNH")));
}

TEST(EditorAppend, AppendsShowsCountAndTheLastStation) {
    Session s(BinBuilder().station(simpleStation("A", 1)));
    std::string src = s.dir.write(
        "S.BIN",
        BinBuilder().station(simpleStation("X", 2)).station(simpleStation("Y", 3)).bytes());
    // Only one path is queued, so the second click on the append command finds none and acts as a
    // cancelled dialog.
    s.ui.files.push_back(src);
    s.ed.ToolButton20Click();
    EXPECT_EQ(s.ui.titles.back(), "Anzuhängende Beobachtungsdatei auswählen");
    EXPECT_EQ(s.ui.messages, std::vector<std::string>{"2 Standpunkte importiert"});
    // One station was open and two were appended; the view moves to the last of the three.
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 3 von 3");
    EXPECT_EQ(s.st().fields[FieldEditPS], "Y");
    EXPECT_EQ(s.st().targetIndex.count(), 1); // not rebuilt by the append

    s.ed.ToolButton8Click();
    s.ed.ToolButton20Click(); // cancelled: still rebuilt, last shown
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 3 von 3");
}

TEST(EditorParameters, FieldsRoundTheLimitsAndBadTextsAreRefused) {
    Session s;
    // The limit has more decimals than the form shows. Loading keeps 0.00016 as it is, and the
    // rounding happens when the parameter form opens.
    s.dir.write("KALOVIRAinBEB.INI", "[KALOVIRAPAR]\r\nMAXHZ=0.00016\r\n");
    s.ed.FormActivate();
    EXPECT_EQ(s.ed.limits().MaxHz, 0.00016);
    s.ed.ToolButton21Click();
    s.ed.ParamsFormActivate();
    EXPECT_EQ(s.ed.limitText(LimitHz), "   0.0002");
    EXPECT_EQ(s.ed.limitText(LimitDI), "    0.030");
    // The rounded text becomes the limit in use, so merely opening and closing the form changes
    // the stored 0.00016 to 0.0002.
    EXPECT_EQ(s.ed.limits().MaxHz, 0.0002);

    s.ed.limitEdited(LimitDI, "0.01");
    EXPECT_EQ(s.ed.limits().MaxDI, 0.01);
    // A decimal comma is refused, and the limit keeps the last valid value, 0.01.
    s.ed.limitEdited(LimitDI, "0,02");
    EXPECT_EQ(s.ui.errors, std::vector<std::string>{"'0,02' ist kein gültiger Gleitkommawert"});
    EXPECT_EQ(s.ed.limits().MaxDI, 0.01);
    // Closing the form writes the limits to the INI file, including those that were only rounded.
    s.ed.ParamsFormClose();
    std::string ini = readFile(s.dir.path("KALOVIRAinBEB.INI"));
    EXPECT_NE(ini.find("MAXDI=0.01\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("MAXHZ=0.0002\r\n"), std::string::npos) << ini;
}

TEST(EditorParameters, OverflowingLimitsAreRefusedLikeOtherBadTexts) {
    Session s;
    s.ed.ToolButton21Click();
    s.ed.ParamsFormActivate();
    // These texts are well-formed numbers beyond the range of a double, which ends near 1.8e308.
    // Taken as infinity, such a limit could not be exceeded by any finite difference.
    for (const char* text : {"1e400", "-1e400", "1e999"}) {
        s.ed.limitEdited(LimitDI, text);
        ASSERT_FALSE(s.ui.errors.empty()) << text;
        EXPECT_EQ(s.ui.errors.back(),
                  std::string("'") + text + "' ist kein gültiger Gleitkommawert");
        EXPECT_EQ(s.ed.limits().MaxDI, 0.03);
    }
    // The form still closes normally after the refusals and stores the unchanged limit of 0.03.
    s.ed.ParamsFormClose();
    EXPECT_NE(readFile(s.dir.path("KALOVIRAinBEB.INI")).find("MAXDI=0.03\r\n"), std::string::npos);
}
