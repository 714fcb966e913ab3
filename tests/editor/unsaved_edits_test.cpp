// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Leaving a station that the user edited asks whether to save: Ja saves and goes on, Nein
// drops the edit and goes on, Abbrechen stays with the edit.
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace kal;
using namespace kaltest;

namespace {

using Answer = UserInterface::Answer;

const std::string kQuestion = "Änderungen am Standpunkt A speichern?";
constexpr std::size_t kTempOfA = 40; // A is the first block

// A (2 targets) and B (1 target, no EDM so that the export runs through).
struct Edited : EditorSession {
    std::string other; // a second file to open or append
    Edited() : EditorSession(twoStations()) {
        other = dir.write("O.BIN", BinBuilder().station(simpleStation("O", 1)).bytes());
        ed.ToolButton5Click(true);
        ed.stationFieldEdited(FieldEditPSTemp, "21.5");
    }
    static BinBuilder twoStations() {
        StationSpec b = simpleStation("B", 1);
        b.edm = 0;
        return BinBuilder().station(simpleStation("A", 2)).station(b);
    }
};

struct Leaving {
    const char* name;
    std::function<void(Edited&)> leave;
};

const Leaving kLeavings[] = {
    {"next", [](Edited& s) { s.ed.ToolButton9Click(); }},
    {"last", [](Edited& s) { s.ed.ToolButton11Click(); }},
    {"station index", [](Edited& s) { s.ed.chooseStation(1); }},
    {"target jump", [](Edited& s) { s.ed.ComboBoxZPSelect(2); }},
    {"sorting", [](Edited& s) { s.ed.Button1Click(); }},
    {"open",
     [](Edited& s) {
         s.ui.files.push_back(s.other);
         s.ed.ToolButton1Click();
     }},
    {"append",
     [](Edited& s) {
         s.ui.files.push_back(s.other);
         s.ed.ToolButton20Click();
     }},
    {"export", [](Edited& s) { s.ed.ToolButton2Click(); }},
};

} // namespace

TEST(EditorUnsavedEdits, CancelStaysOnTheStationWithTheEdit) {
    for (const Leaving& l : kLeavings) {
        SCOPED_TRACE(l.name);
        Edited s;
        const std::string before = s.file();
        const std::string caption = s.ed.caption();
        const int target = s.st().targetIndex.selected();
        l.leave(s);
        EXPECT_EQ(s.ui.questions, std::vector<std::string>{kQuestion});
        EXPECT_EQ(s.file(), before);
        EXPECT_EQ(s.st().PS.dTemperatur, 21.5);
        EXPECT_EQ(s.st().fields[FieldEditPSTemp], "21.5");
        EXPECT_EQ(s.st().fields[FieldEditPS], "A");
        EXPECT_EQ(s.st().stationIndex.selected(), 0);
        EXPECT_EQ(s.st().targetIndex.selected(), target);
        EXPECT_EQ(s.ed.caption(), caption);
        EXPECT_TRUE(s.ed.hasUnsavedEdits());
        EXPECT_TRUE(s.ui.errors.empty());
        s.ed.ToolButton6Click(); // the edit is still there to be saved
        EXPECT_EQ(f64At(s.file(), kTempOfA), 21.5);
    }
}

TEST(EditorUnsavedEdits, NoDropsTheEditAndGoesOn) {
    for (const Leaving& l : kLeavings) {
        SCOPED_TRACE(l.name);
        Edited s;
        const std::string before = s.file();
        s.ui.choices = {Answer::No};
        l.leave(s);
        EXPECT_EQ(s.ui.questions, std::vector<std::string>{kQuestion});
        if (std::string(l.name) != "append") {
            EXPECT_EQ(s.file(), before);
        }
        EXPECT_EQ(f64At(s.file(), kTempOfA), 12.5);
        EXPECT_EQ(s.st().PS.dTemperatur, 12.5); // what the file holds, whichever station
        EXPECT_FALSE(s.ed.hasUnsavedEdits());
        EXPECT_TRUE(s.ui.errors.empty());
    }
}

TEST(EditorUnsavedEdits, YesSavesAndGoesOn) {
    for (const Leaving& l : kLeavings) {
        SCOPED_TRACE(l.name);
        Edited s;
        s.ui.choices = {Answer::Yes};
        l.leave(s);
        EXPECT_EQ(s.ui.questions, std::vector<std::string>{kQuestion});
        EXPECT_EQ(f64At(readFile(s.path), kTempOfA), 21.5);
        EXPECT_FALSE(s.ed.hasUnsavedEdits());
        EXPECT_TRUE(s.ui.errors.empty());
    }
}

TEST(EditorUnsavedEdits, WhereEachLeavingGoes) {
    Edited s;
    s.ui.choices = {Answer::No};
    s.ed.ComboBoxZPSelect(2); // T2 of A, T1 of B: B
    EXPECT_EQ(s.st().fields[FieldEditPS], "B");
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 2 von 2");

    Edited t;
    t.ui.choices = {Answer::Yes};
    t.ed.ToolButton2Click(); // the export runs on the saved station and keeps showing it
    EXPECT_EQ(t.st().fields[FieldEditPS], "A");
    EXPECT_EQ(t.st().fields[FieldEditPSTemp], "21.5");
    EXPECT_NE(readFile(t.dir.path("E.BEB")).find("21.5"), std::string::npos);
}

TEST(EditorUnsavedEdits, OnlyTheUsersOwnEditsAsk) {
    EditorSession s(Edited::twoStations());
    ASSERT_TRUE(s.st().Modified); // dH completion only
    EXPECT_FALSE(s.ed.hasUnsavedEdits());
    s.ed.ToolButton9Click();
    s.ed.ToolButton5Click(true);
    s.ed.ToolButton8Click();
    s.ed.stationFieldEdited(FieldEditTag, "010101"); // not an edit of the station
    s.ed.ToolButton9Click();
    EXPECT_TRUE(s.ui.questions.empty());
    EXPECT_EQ(s.st().fields[FieldEditPS], "B");
    EXPECT_TRUE(s.ed.FormCloseQuery());

    // Cell edits and inserted rows count; the name asked for is the one shown.
    s.ed.StringGrid1SetEditText(12, 1, "5");
    s.ed.stationFieldEdited(FieldEditPS, "NEU");
    s.ed.ToolButton10Click();
    EXPECT_EQ(s.ui.questions, std::vector<std::string>{"Änderungen am Standpunkt NEU speichern?"});
    s.ui.choices = {Answer::No};
    s.ed.ToolButton10Click();
    s.ed.EinfuegenClick();
    EXPECT_TRUE(s.ed.hasUnsavedEdits());
    s.ed.ToolButton6Click();
    EXPECT_FALSE(s.ed.hasUnsavedEdits());
}

TEST(EditorUnsavedEdits, ClosingAsksTheSameAndCancelKeepsTheProgramRunning) {
    Edited s;
    s.ed.ToolButton4Click();
    EXPECT_TRUE(s.ed.closeRequested());
    EXPECT_FALSE(s.ed.FormCloseQuery()); // Abbrechen
    EXPECT_FALSE(s.ed.closeRequested());
    EXPECT_EQ(s.ui.questions, std::vector<std::string>{kQuestion});
    EXPECT_TRUE(s.ed.hasUnsavedEdits());

    s.ui.choices = {Answer::No};
    EXPECT_TRUE(s.ed.FormCloseQuery());
    EXPECT_EQ(f64At(s.file(), kTempOfA), 12.5);

    Edited y;
    y.ui.choices = {Answer::Yes};
    EXPECT_TRUE(y.ed.FormCloseQuery());
    EXPECT_EQ(f64At(y.file(), kTempOfA), 21.5);

    // A save that fails keeps the program open with the edit.
    Edited f;
    f.ui.choices = {Answer::Yes};
    std::filesystem::remove(f.path);
    EXPECT_FALSE(f.ed.FormCloseQuery());
    EXPECT_EQ(f.ui.errors.size(), 1u);
    EXPECT_TRUE(f.ed.hasUnsavedEdits());
}
