// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The station shown and the file stay together: after the file changed under the station it
// is read again, and without a completely read station nothing can be written.
#include "editor/display_data.h"
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kal;
using namespace kaltest;

namespace {

using Session = EditorSession;
using Answer = UserInterface::Answer;

const char* const kNoStation = "Kein Standpunkt geladen";

// S1 and S2 both see the knob K and each other: one triangle, a board height for S1's K.
BinBuilder knobPair() {
    StationSpec s1;
    s1.name = "S1";
    s1.targets = {knobTarget(350, 0.2, 98, "K", 0), sightTarget("S2", 0, 100)};
    StationSpec s2;
    s2.name = "S2";
    s2.targets = {sightTarget("S1", 100, 100.02), knobTarget(150, 0.25, 101, "K", 0)};
    return BinBuilder().station(s1).station(s2);
}

double tafelOfFirstTarget(const std::string& file) {
    return f64At(file, 104 + 20);
}

} // namespace

TEST(EditorStationShown, TheKnobCorrectionSurvivesTheNextSave) {
    Session s(knobPair());
    ASSERT_TRUE(s.st().Modified); // the dH completion of S1's sight of S2
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(3, 1);
    s.ui.answers = {true};
    s.ed.ToolButton12Click();
    const double corrected = tafelOfFirstTarget(s.file());
    ASSERT_NEAR(corrected, 0.0039269, 1e-6);
    EXPECT_EQ(s.st().PZ[0].dTafel, corrected); // the station shown was read again
    EXPECT_EQ(gridCellText(s.st(), 1, 6), " 0.004");
    EXPECT_EQ(s.st().AktRow, 1); // on the knob's row still

    s.ed.ToolButton6Click(); // no edit: the completed dH is saved, the correction stays
    EXPECT_EQ(tafelOfFirstTarget(s.file()), corrected);
    EXPECT_TRUE(s.ui.errors.empty());
}

TEST(EditorStationShown, UnsavedEditsAreSettledBeforeTheKnobChangesTheFile) {
    Session s(knobPair());
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(3, 1);
    s.ed.stationFieldEdited(FieldEditPSTemp, "21.5");
    s.ed.ToolButton12Click(); // Abbrechen: no correction, the edit stays
    EXPECT_EQ(s.ui.questions, std::vector<std::string>{"Änderungen am Standpunkt S1 speichern?"});
    EXPECT_EQ(s.st().PS.dTemperatur, 21.5);
    EXPECT_EQ(tafelOfFirstTarget(s.file()), 0.0);

    s.ui.choices = {Answer::Yes};
    s.ui.answers = {true};
    s.ed.ToolButton12Click();
    EXPECT_EQ(f64At(s.file(), 40), 21.5);
    EXPECT_NEAR(tafelOfFirstTarget(s.file()), 0.0039269, 1e-6);
    EXPECT_EQ(s.st().PZ[0].dTafel, tafelOfFirstTarget(s.file()));
    EXPECT_EQ(s.st().PS.dTemperatur, 21.5);
}

TEST(EditorStationShown, ASaveThatMovedTheBlockShowsTheStationAsReadFromItsNewPlace) {
    StationSpec empty = simpleStation("A", 0);
    Session s(BinBuilder().station(empty).station(simpleStation("B", 1)));
    ASSERT_EQ(s.st().grid.fixedRows(), 0);
    s.ed.ToolButton5Click(true);
    s.ed.EinfuegenClick();
    s.ed.StringGrid1SetEditText(0, 1, "NEU");
    s.ed.StringGrid1SetEditText(12, 1, "100");
    s.ed.StringGrid1SetEditText(13, 1, "300");
    s.ed.StringGrid1SetEditText(8, 1, "0"); // no distance
    s.ed.ToolButton6Click();
    EXPECT_EQ(s.st().stationIndex.at(s.st().stationIndex.selected()).offset, 257u);
    EXPECT_EQ(s.st().fields[FieldEditPS], "A");
    EXPECT_EQ(s.st().grid.fixedRows(), 1);             // a station with a target now
    EXPECT_EQ(gridCellText(s.st(), 1, 2), "100.0000"); // the face mean, formed on reading
    EXPECT_EQ(gridCellText(s.st(), 1, 8), "");         // what the file holds: none
    EXPECT_EQ(s.ed.statusText(), "Standpunkt gespeichert");
    EXPECT_EQ(s.st().stationIndex.selected(), 0);
    EXPECT_FALSE(s.st().Modified);
}

TEST(EditorStationShown, ARefusedReadLeavesNothingThatCanBeWritten) {
    StationSpec bad = simpleStation("BAD", 51); // link word fits its 51 real targets
    Session s(BinBuilder().station(simpleStation("A", 2)).station(bad));
    ASSERT_EQ(s.st().stationIndex.count(), 2);
    ASSERT_TRUE(s.st().Modified);      // dH completion
    ASSERT_EQ(s.ui.errors.size(), 1u); // the target index stops at the damaged block
    s.ui.errors.clear();
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(0, 1);
    s.ed.stationFieldEdited(FieldEditPSTemp, "21.5");
    s.ui.choices = {Answer::No};
    s.ed.chooseStation(1);
    ASSERT_EQ(s.ui.errors.size(), 1u);
    EXPECT_NE(s.ui.errors[0].find("51 Zielpunkte"), std::string::npos);
    // Nothing of A is shown as if it were the station chosen.
    for (const std::string& text : s.st().fields)
        EXPECT_EQ(text, "");
    EXPECT_EQ(s.st().grid.rowCount(), 0);
    EXPECT_EQ(s.ed.statusText(), kNoStation);

    const std::string before = s.file();
    s.ui.answers = {true, true, true};
    s.ed.ToolButton6Click();
    s.ed.EinfuegenClick();
    s.ed.ToolButton7Click();
    s.ed.ToolButton12Click();
    s.ed.stationFieldEdited(FieldEditPSTemp, "30"); // no station to edit
    s.ed.ToolButton6Click();
    EXPECT_EQ(s.file(), before);
    EXPECT_EQ(s.ui.errors, (std::vector<std::string>{s.ui.errors[0], kNoStation, kNoStation,
                                                     kNoStation, kNoStation, kNoStation}));
    EXPECT_NE(s.st().PS.dTemperatur, 30.0);

    s.ed.ToolButton8Click(); // a complete read lifts the refusal
    EXPECT_EQ(s.st().fields[FieldEditPS], "A");
    s.ed.stationFieldEdited(FieldEditPSTemp, "22");
    s.ed.ToolButton6Click();
    EXPECT_EQ(f64At(s.file(), 40), 22.0);
    EXPECT_EQ(s.ed.statusText(), "Standpunkt gespeichert");
}

TEST(EditorStationShown, TargetsCannotBeInsertedOrDeletedWithoutAStation) {
    Session s; // no file opened
    TStandpunkt& ps = s.st().PS;
    setFieldText(ps.sNR, "KEEP");
    ps.dZeit = 12.5;
    ps.iJahr = 2024;
    ps.dLuftDruck = 1013.25;
    const TStandpunkt keptPS = ps;
    s.ed.ToolButton5Click(true);
    s.ed.EinfuegenClick();
    s.ed.StringGrid1KeyUp(GridKey::Insert, true, false, false);
    s.ed.LoeschenClick();
    EXPECT_EQ(s.st().grid.rowCount(), 0);
    // The record has no padding, so equal bytes are what "left untouched" means.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(std::memcmp(&ps, &keptPS, sizeof ps), 0);
    EXPECT_TRUE(s.st().AktFileName.empty());
    EXPECT_EQ(s.ui.errors, (std::vector<std::string>{kNoStation, kNoStation, kNoStation}));
    EXPECT_FALSE(s.st().Modified);
}
