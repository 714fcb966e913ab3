// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Undo and redo: every edit of the station shown is taken back and done again step by step
// before it is saved; the last change the editor made to the file is taken back byte for byte,
// but never over a change another program made since.
#include "editor/display_data.h"
#include "editor/editor.h"
#include "editor/file_undo.h"
#include "editor_session.h"
#include "io/byte_file.h"
#include "measurement/station_delete.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace kal;
using namespace kaltest;

namespace {

using Session = EditorSession;

// A with 2 targets at 0, B with 3 at 410, C with 1 at 973.
BinBuilder threeStations() {
    return BinBuilder()
        .station(simpleStation("A", 2))
        .station(simpleStation("B", 3))
        .station(simpleStation("C", 1));
}

// What the user sees and could save of the station shown.
auto seen(Session& s) {
    std::vector<std::string> texts(s.st().fields.begin(), s.st().fields.end());
    for (int r = 0; r < s.st().grid.rowCount(); ++r)
        for (const std::string& t : gridRowTexts(s.st(), r))
            texts.push_back(t);
    for (int f = 0; f < StationFieldCount; ++f)
        texts.push_back(stationFieldProblem(s.st(), static_cast<StationField>(f)));
    return std::make_tuple(texts, s.st().grid.rowCount(), s.st().userEdited);
}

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

} // namespace

TEST(Undo, EveryEditOfTheStationShownIsTakenBackAndDoneAgain) {
    const struct {
        const char* name;
        std::function<void(Editor&)> edit;
        const char* label; // what the undo button offers
    } kinds[] = {
        {"station field, keystroke by keystroke",
         [](Editor& ed) {
             for (const char* t : {"9", "99", "998", "998.5"})
                 ed.stationFieldEdited(FieldEditPSDruck, t);
         },
         "Rückgängig: Eingabe Druck"},
        {"cell, keystroke by keystroke",
         [](Editor& ed) {
             for (const char* t : {"2", "26", "266", "266.", "266.5"})
                 ed.StringGrid1SetEditText(8, 2, t);
         },
         "Rückgängig: Eingabe DI, Zielpunkt T2"},
        {"a refused text", [](Editor& ed) { ed.StringGrid1SetEditText(9, 1, "0,05"); },
         "Rückgängig: Eingabe Exz, Zielpunkt T1"},
        {"a target name", [](Editor& ed) { ed.StringGrid1SetEditText(0, 1, "Kirchturm"); },
         "Rückgängig: Eingabe Zielpunkt, Zielpunkt T1"},
        {"inserted target", [](Editor& ed) { ed.EinfuegenClick(); },
         "Rückgängig: Zielpunkt einfügen"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        Session s(threeStations());
        s.ed.ToolButton5Click(true);
        const auto asRead = seen(s);
        k.edit(s.ed);
        const auto edited = seen(s);
        ASSERT_NE(edited, asRead);
        EXPECT_EQ(s.ed.undoText(), k.label);

        s.ed.undo(); // one step, however many keystrokes
        EXPECT_EQ(seen(s), asRead);
        EXPECT_EQ(s.ed.redoText(),
                  "Wiederholen" + std::string(k.label).substr(std::string("Rückgängig").size()));
        s.ed.redo();
        EXPECT_EQ(seen(s), edited);
        s.ed.undo();
        EXPECT_EQ(seen(s), asRead);
        EXPECT_TRUE(s.ui.questions.empty());
        EXPECT_TRUE(s.ui.errors.empty());
    }
}

TEST(Undo, StepsGoBackInOrderAndANewEditEndsTheWayForward) {
    Session s(threeStations());
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSTemp, "20");
    s.ed.typingEnded();
    s.ed.stationFieldEdited(FieldEditPSTemp, "21");
    s.ed.StringGrid1SetEditText(8, 1, "150");
    s.ed.undo();
    EXPECT_EQ(s.st().PZ[0].dDist, 101.0);
    EXPECT_EQ(s.st().PS.dTemperatur, 21.0);
    s.ed.undo();
    EXPECT_EQ(s.st().PS.dTemperatur, 20.0); // the typing began anew after it ended
    s.ed.stationFieldEdited(FieldEditPSDruck, "1000");
    EXPECT_FALSE(s.ed.canRedo());
    s.ed.undo();
    s.ed.undo();
    EXPECT_EQ(s.st().PS.dTemperatur, 12.5);
    EXPECT_FALSE(s.st().userEdited);
}

TEST(Undo, NothingIsTakenBackWhileLocked) {
    Session s(threeStations());
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSTemp, "20");
    s.ed.ToolButton5Click(false);
    s.ed.undo();
    EXPECT_EQ(s.st().PS.dTemperatur, 20.0);
    EXPECT_EQ(s.ui.messages, std::vector<std::string>{kEditingLocked});
}

// Each change the editor makes to the file is taken back to the very bytes before it; the
// station shown comes back as it was just before, unsaved edits and their steps included.
TEST(Undo, TheLastChangeOfTheFileIsTakenBackByteForByte) {
    const struct {
        const char* name;
        std::function<void(Session&)> edit;   // unsaved, before the change
        std::function<void(Session&)> change; // of the file
        const char* label;
    } changes[] = {
        {"save in place", [](Session& s) { s.ed.stationFieldEdited(FieldEditPSDruck, "998.5"); },
         [](Session& s) { s.ed.ToolButton6Click(); }, "Speichern des Standpunkts B"},
        {"save that moves the block",
         [](Session& s) {
             s.ed.EinfuegenClick();
             s.ed.StringGrid1SetEditText(0, 4, "NEU");
         },
         [](Session& s) { s.ed.ToolButton6Click(); }, "Speichern des Standpunkts B"},
        {"delete target", [](Session& s) { s.ed.StringGrid1SelectCell(0, 2); },
         [](Session& s) {
             s.ui.answers = {true};
             s.ed.LoeschenClick();
         },
         "Löschen des Zielpunkts T2 im Standpunkt B"},
        {"delete station", [](Session&) {},
         [](Session& s) {
             s.ui.answers = {true};
             s.ed.ToolButton7Click();
         },
         "Löschen des Standpunkts B"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        Session s(threeStations());
        s.ed.chooseStation(1); // B
        s.ed.ToolButton5Click(true);
        const auto asRead = seen(s);
        s.ed.stationFieldEdited(FieldEditPSTemp, "21.5"); // unsaved when the change comes
        s.ed.typingEnded();
        c.edit(s);
        const std::string before = s.file();
        const auto shownBefore = seen(s);
        c.change(s);
        ASSERT_NE(s.file(), before);
        ASSERT_TRUE(s.ed.canUndoFileChange());
        EXPECT_EQ(s.ed.fileUndoText(),
                  "Dateiänderung zurücknehmen: " + std::string(c.label) + " …");

        s.ui.answers = {true};
        s.ed.undoFileChange();
        EXPECT_EQ(s.ui.questions.back().rfind(std::string(c.label) + " zurücknehmen?", 0), 0u);
        EXPECT_TRUE(s.ui.errors.empty()) << s.ui.errors.front();
        EXPECT_EQ(s.file(), before);
        EXPECT_EQ(seen(s), shownBefore);
        EXPECT_EQ(s.ed.statusText(), "Zurückgenommen: " + std::string(c.label));
        EXPECT_FALSE(s.ed.canUndoFileChange());
        EXPECT_FALSE(std::filesystem::exists(s.path + ".journal"));
        // The edits that were unsaved then are steps to take back again.
        for (int steps = 0; s.ed.canUndo() && steps < 5; ++steps)
            s.ed.undo();
        EXPECT_EQ(seen(s), asRead);
        EXPECT_EQ(s.file(), before);
    }
}

// Deleting the only station leaves an empty file that no index can be read from; taking it
// back still gives the station back.
TEST(Undo, TheOnlyStationComesBack) {
    Session s(BinBuilder().station(simpleStation("A", 2)));
    const std::string before = s.file();
    s.ed.ToolButton5Click(true);
    s.ui.answers = {true};
    s.ed.ToolButton7Click();
    ASSERT_EQ(s.file().size(), 0u);
    s.ui.errors.clear();
    s.ui.answers = {true};
    s.ed.undo();
    EXPECT_TRUE(s.ui.errors.empty()) << s.ui.errors.front();
    EXPECT_EQ(s.file(), before);
    EXPECT_EQ(s.st().fields[FieldEditPS], "A");
    EXPECT_EQ(s.ed.statusText(), "Zurückgenommen: Löschen des Standpunkts A");
}

TEST(Undo, AnAppendIsTakenBack) {
    Session s(threeStations());
    const std::string before = s.file();
    s.ui.files = {s.dir.write("X.BIN", fileOf({simpleStation("X", 2)}))};
    s.ed.ToolButton20Click();
    ASSERT_EQ(s.file().size(), before.size() + 410);
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 4 von 4");
    s.ed.ToolButton5Click(true);
    s.ui.answers = {true};
    s.ed.undo();
    EXPECT_EQ(s.ui.questions.back().rfind("Anhängen von X.BIN zurücknehmen?", 0), 0u);
    EXPECT_EQ(s.file(), before);
    EXPECT_EQ(s.st().stationIndex.count(), 3);
    EXPECT_EQ(s.st().fields[FieldEditPS], "A"); // shown before the append
}

TEST(Undo, TheKnobCorrectionIsTakenBackAndTheProtocolSaysSo) {
    Session s(knobPair());
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(3, 1);
    s.ed.ToolButton6Click(); // the completed dH is one change of its own
    const std::string before = s.file();
    s.ui.answers = {true};
    s.ed.ToolButton12Click();
    ASSERT_NE(s.file(), before);
    const std::string protocol = readFile(s.dir.path("E.KNH"));

    // Ctrl+Z with no typed step left offers the file's last change.
    s.ui.answers = {true};
    s.ed.undo();
    EXPECT_EQ(s.ui.questions.back().rfind("Tafelhöhenkorrektur K zurücknehmen?", 0), 0u);
    EXPECT_EQ(s.file(), before);
    EXPECT_EQ(s.st().PZ[0].dTafel, 0.0);
    const std::string after = readFile(s.dir.path("E.KNH"));
    ASSERT_EQ(after.rfind(protocol, 0), 0u); // appended to, never cut
    EXPECT_NE(after.find("Tafelh\xF6henkorrektur K zur\xFC"
                         "ckgenommen"),
              std::string::npos);
}

TEST(Undo, NoTakingBackOverAnotherProgramsChange) {
    Session s(threeStations());
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSDruck, "998.5");
    s.ed.ToolButton6Click();
    ASSERT_TRUE(s.ed.canUndoFileChange());
    DeleteStandpunkt(s.path, 973); // the other program
    const std::string changed = s.file();

    s.ed.checkFileUndo(); // as when the menu opens
    EXPECT_FALSE(s.ed.canUndoFileChange());
    EXPECT_EQ(s.ed.fileUndoText(),
              "Dateiänderung zurücknehmen – Speichern des Standpunkts A kann nicht mehr "
              "zurückgenommen werden: die Datei wurde seither von einem anderen Programm geändert");
    s.ed.undoFileChange();
    EXPECT_EQ(s.file(), changed);
    EXPECT_TRUE(s.ui.questions.empty());
}

TEST(Undo, AChangeBetweenTheMenuAndTheWriteIsRefusedToo) {
    Session s(threeStations());
    s.ed.ToolButton5Click(true);
    s.ui.answers = {true, true, false}; // delete: Ja; take back: Ja; read again: Nein
    s.ed.ToolButton7Click();
    const std::string path = s.path;
    // The other program changes the file after the question has been asked.
    int asked = 0;
    s.ui.onAsk = [&] {
        if (asked++ == 0) DeleteStandpunkt(path, 0);
    };
    s.ed.undoFileChange();
    s.ui.onAsk = nullptr;
    EXPECT_EQ(s.file().size(), 257u); // only the other program's change: C alone
    ASSERT_FALSE(s.ui.errors.empty());
    EXPECT_NE(s.ui.errors.back().find("von einem anderen Programm"), std::string::npos);
    EXPECT_FALSE(s.ed.canUndoFileChange());
}

TEST(Undo, OpeningAnotherFileEndsIt) {
    Session s(threeStations());
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSDruck, "998.5");
    s.ed.ToolButton6Click();
    ASSERT_TRUE(s.ed.canUndoFileChange());
    s.ed.openFile(s.dir.write("O.BIN", fileOf({simpleStation("O", 1)})));
    EXPECT_FALSE(s.ed.canUndoFileChange());
    EXPECT_FALSE(s.ed.canUndo());
    EXPECT_EQ(s.ed.fileUndoText(),
              "Dateiänderung zurücknehmen – in dieser Datei hat der Editor noch nichts geändert");
}

TEST(Undo, ABeforeImageBeyondTheLimitIsNotKept) {
    TempDir dir;
    const std::string path = dir.write("L.BIN", threeStations().bytes());
    FileStamp stamp;
    {
        ByteFile f(path);
        stamp = f.stamp();
    }
    const auto all = [](ByteFile& f) { return std::vector<ByteRange>{{0, f.size()}}; };
    EXPECT_FALSE(readBeforeImage(path, stamp, all, 1229).has_value());
    const std::optional<BeforeImage> image = readBeforeImage(path, stamp, all, 1230);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->stretches.at(0).bytes, readFile(path));
}
