// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/editor.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "measurement/station_delete.h"
#include "scripted_ui.h"
#include "support/fixtures.h"

#include <cerrno>

#include <gtest/gtest.h>

using namespace kal;
using namespace kaltest;

namespace {

// An editor with a file opened through the dialog, where the test can choose the file name. The
// order of the members matters: ed is built from ui and dir, so both must be declared before it,
// and it is destroyed before them.
struct Opened {
    TempDir dir;
    ScriptedUi ui;
    Editor ed{ui, dir.path("KALOVIRAinBEB.INI").string()};
    std::string path;

    explicit Opened(const std::string& bytes, const std::string& name = "N.BIN") {
        path = dir.write(name, bytes);
        // Activation comes before opening, as in a program run; it sets the caption that the file
        // name is later added to.
        ed.FormActivate();
        // The path must be queued before the click, because an empty queue counts as a cancelled
        // dialog.
        ui.files.push_back(path);
        ed.ToolButton1Click();
    }
    std::string shown() const { return ed.state().fields[FieldEditPS]; }
};

// The names are the letters A to L, out of order and in mixed case, so that file order and sorted
// order differ and sorting has to ignore case. One target for each station makes 12 targets.
std::string twelveStations() {
    BinBuilder b;
    const char* names[] = {"K", "b", "A", "L", "c", "D", "E", "f", "G", "H", "i", "J"};
    for (const char* n : names)
        b.station(simpleStation(n, 1));
    return b.bytes();
}

} // namespace

TEST(EditorStart, CaptionAndLockedState) {
    TempDir dir;
    ScriptedUi ui;
    Editor ed(ui, dir.path("x.INI").string());
    EXPECT_EQ(ed.caption(), "KALOVIRA Editor Ver. 1.01");
    ed.FormActivate();
    EXPECT_EQ(ed.caption(), "KALOVIRAEdit Ver.  2.02");
    EXPECT_TRUE(ed.state().DataLocked);
    // No settings file exists in the new folder, so this limit is the default.
    EXPECT_EQ(ed.limits().MaxHz, 0.005);

    // Nothing is queued for the dialog, which the scripted UI treats as Cancel.
    ed.ToolButton1Click(); // cancelled
    EXPECT_EQ(ui.titles, std::vector<std::string>{"Beobachtungsdatei auswählen"});
    for (ToolButton b : {ToolButton::ExportBeb, ToolButton::SaveStation, ToolButton::DeleteStation,
                         ToolButton::FirstStation, ToolButton::KnobCorrection})
        EXPECT_FALSE(ed.enabled(b));
    // The data check stays available without a file, unlike the buttons above.
    EXPECT_TRUE(ed.enabled(ToolButton::DataCheck));
    EXPECT_TRUE(ed.state().AktFileName.empty());
}

TEST(EditorOpen, ShowsFirstStationAndEnablesButtons) {
    // The %d in the name must appear in the caption as it stands; a caption built by using the
    // path as a format string would garble it.
    Opened o(twelveStations(), "100%d.BIN");
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 1 von 12");
    EXPECT_EQ(o.shown(), "K");
    EXPECT_TRUE(o.ed.enabled(ToolButton::ExportBeb));
    EXPECT_EQ(o.ed.caption(), "KALOVIRAEdit Ver.  2.02 Datei: " + o.path);
    EXPECT_EQ(o.ed.state().targetIndex.count(), 12);
    EXPECT_FALSE(o.ui.busy);
}

TEST(EditorOpen, MissingFileShowsTheMessageAndRestoresTheCursor) {
    TempDir dir;
    ScriptedUi ui;
    Editor ed(ui, dir.path("x.INI").string());
    ed.FormActivate();
    ui.files.push_back(dir.path("fehlt.BIN").string());
    ed.ToolButton1Click();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"Datei nicht gefunden\nDatei: " +
                                                  dir.path("fehlt.BIN").string()});
    // The busy cursor has to be reset on the error path too, not just after a successful opening.
    EXPECT_FALSE(ui.busy);
    EXPECT_FALSE(ed.enabled(ToolButton::SaveStation)); // buttons keep their state
}

TEST(EditorNavigation, EndsBeepAndRereadDroppingEdits) {
    Opened o(twelveStations());
    o.ed.ToolButton11Click();
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 12 von 12");
    o.ed.ToolButton5Click(true);
    o.ed.stationFieldEdited(FieldEditPS, "ZZ");
    EXPECT_TRUE(o.ed.state().Modified);
    // This question has its own queue of choices, apart from the yes/no answers. No drops the edit
    // and lets the move go on.
    o.ui.choices = {UserInterface::Answer::No};
    o.ed.ToolButton9Click();
    // The question names the station by the text just typed, ZZ, and not by the stored J.
    EXPECT_EQ(o.ui.questions, std::vector<std::string>{"Änderungen am Standpunkt ZZ speichern?"});
    EXPECT_EQ(o.ui.beeps, 1);
    EXPECT_EQ(o.ui.messages, std::vector<std::string>{"Letzter Standpunkt"});
    // There is no station after the twelfth, so the same one is read again; both the field and the
    // record are back to J.
    EXPECT_EQ(o.shown(), "J");
    EXPECT_EQ(fieldText(o.ed.state().PS.sNR), "J");

    o.ed.ToolButton8Click();
    o.ed.ToolButton10Click();
    // The count runs on from the beep at the other end, so this is one more.
    EXPECT_EQ(o.ui.beeps, 2);
    EXPECT_EQ(o.ui.messages.back(), "Erster Standpunkt");
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 1 von 12");
    o.ed.ToolButton9Click();
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 2 von 12");
    EXPECT_EQ(o.shown(), "b");
}

TEST(EditorNavigation, SortingOnAndOff) {
    Opened o(twelveStations());
    o.ed.Button1Click();
    EXPECT_TRUE(o.ed.state().stationIndex.sorted());
    EXPECT_EQ(o.shown(), "A");
    // Ignoring case, b follows A; by plain character codes D would stand here, as capitals come
    // before small letters.
    EXPECT_EQ(o.ed.state().stationIndex.at(1).text, "b");
    o.ed.ToolButton9Click();
    EXPECT_EQ(o.shown(), "b");
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 2 von 12");
    o.ed.Button1Click();
    EXPECT_FALSE(o.ed.state().stationIndex.sorted());
    // Without sorting the first station is again K, the first in the file.
    EXPECT_EQ(o.shown(), "K");
    EXPECT_EQ(o.ed.state().stationIndex.at(1).text, "b");
}

TEST(EditorNavigation, TargetIndexShowsTheObservingStation) {
    StationSpec s1 = simpleStation("S1", 1);
    StationSpec s2 = simpleStation("S2", 2);
    s2.targets[1].name = "X";
    Opened o(BinBuilder().station(s1).station(s2).bytes());
    // The target index runs through the stations in file order: T1 of S1, T1 of S2, then X of S2
    // as entry 2.
    ASSERT_EQ(o.ed.state().targetIndex.at(2).text, "X");
    // Choosing a target leads to the station it was observed from, so the station list must move
    // to S2 as well.
    o.ed.ComboBoxZPSelect(2);
    EXPECT_EQ(o.shown(), "S2");
    EXPECT_EQ(o.ed.state().stationIndex.selected(), 1);
    EXPECT_EQ(o.ed.statusText(), "Standpunkt 2 von 2");
}

TEST(EditorOpen, AChangeCutShortByACrashIsUndoneBeforeReading) {
    TempDir dir;
    const std::string before =
        BinBuilder().station(simpleStation("A", 1)).station(simpleStation("B", 2)).bytes();
    const std::string path = dir.write("J.BIN", before);
    // A crash while the blocks move: from the cut on nothing reaches the disk, not even the
    // undo, so the half-moved file and its journal stay behind.
    bool crashed = false;
    // Once the first Truncate is seen, crashed stays true and each later operation fails with EIO,
    // including those of the undo.
    setFileFaultHook([&](FileOp op) {
        crashed = crashed || op == FileOp::Truncate;
        return crashed ? EIO : 0;
    });
    EXPECT_THROW(DeleteStandpunkt(path, 0), KaloviraError);
    // The disk must work again before the file is reopened, or the undo from the journal would
    // fail as well.
    setFileFaultHook({});
    // Makes sure that the file really was left changed; otherwise the comparison after opening
    // would prove nothing.
    ASSERT_NE(readFile(path), before);

    ScriptedUi ui;
    Editor ed(ui, dir.path("x.INI").string());
    ed.FormActivate();
    ui.files.push_back(path);
    ed.ToolButton1Click();
    EXPECT_EQ(readFile(path), before);
    // The user is told once that something was undone.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ed.statusText(), "Standpunkt 1 von 2");
}
