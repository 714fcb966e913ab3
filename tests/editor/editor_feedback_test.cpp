// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What the user is told: destructive questions, refusals while locked, the end of an export,
// an empty check, an append without a file, and which file a failure concerns.
#include "editor/editor.h"
#include "editor_session.h"
#include "io/file_hooks.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

using namespace kal;
using namespace kaltest;

namespace {

// A has two targets, so the grid shows three rows including the header; the refused actions are
// checked against that number.
BinBuilder twoStations() {
    return BinBuilder().station(simpleStation("A", 2)).station(simpleStation("B", 1));
}

} // namespace

TEST(EditorQuestions, ThoseThatDestroyHaveNoAsDefault) {
    struct Case {
        const char* question;
        // The action under test. It runs on a fresh session, so one case leaves no traces for the
        // next.
        std::function<void(EditorSession&)> act;
    } cases[] = {
        {"Standpunkt löschen", [](EditorSession& s) { s.ed.ToolButton7Click(); }},
        {"Zielpunkt T1 löschen", [](EditorSession& s) { s.ed.LoeschenClick(); }},
        {"Zielpunkt T1 löschen",
         [](EditorSession& s) { s.ed.StringGrid1KeyUp(GridKey::Delete, true, false, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EditorSession s(twoStations());
        // Unlocking comes first, as a locked editor refuses before asking anything. Selecting row
        // 1 then makes T1 the current target, which both target questions name.
        s.ed.ToolButton5Click(true);
        s.ed.StringGrid1SelectCell(0, 1);
        const std::string before = s.file();
        s.ui.answers = {false};
        c.act(s);
        // This list holds the questions put with No as their default; comparing it whole also
        // rules out a second one.
        EXPECT_EQ(s.ui.destructive, std::vector<std::string>{c.question});
        EXPECT_EQ(s.file(), before); // No changes nothing
    }

    // The hidden conversion button: replacing the old file is asked the same way.
    EditorSession s;
    StationSpec old = simpleStation("ALT", 1);
    // The dialog takes its path from this queue. The file must be in the old format, as the
    // conversion stops at a block that is not.
    s.ui.files.push_back(s.dir.write("OLD.BIN", BinBuilder().stationV1(old).bytes()));
    // No answer is queued, so the question about renaming is answered No.
    s.ed.ToolButton3Click();
    ASSERT_EQ(s.ui.destructive.size(), 1u);
    EXPECT_NE(s.ui.destructive[0].find("umbennen?"), std::string::npos);
}

TEST(EditorLocked, RefusedActionsSaySoAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(EditorSession&)> act;
    } cases[] = {
        {"delete station", [](EditorSession& s) { s.ed.ToolButton7Click(); }},
        {"insert target", [](EditorSession& s) { s.ed.EinfuegenClick(); }},
        {"delete target", [](EditorSession& s) { s.ed.LoeschenClick(); }},
        {"Ctrl+Insert",
         [](EditorSession& s) { s.ed.StringGrid1KeyUp(GridKey::Insert, true, false, false); }},
        {"Ctrl+Delete",
         [](EditorSession& s) { s.ed.StringGrid1KeyUp(GridKey::Delete, true, false, false); }},
        {"knob correction", [](EditorSession& s) { s.ed.ToolButton12Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(twoStations());
        // With a target selected, a refusal comes from the lock and not from a missing selection.
        s.ed.StringGrid1SelectCell(0, 1);
        const std::string before = s.file();
        c.act(s);
        // Exactly one message, whether the action came from a button or from the keyboard.
        EXPECT_EQ(s.ui.messages, std::vector<std::string>{kEditingLocked});
        // The lock is checked before the question, so the user is not asked to confirm something
        // that will not happen.
        EXPECT_TRUE(s.ui.questions.empty());
        EXPECT_EQ(s.file(), before);
        EXPECT_EQ(s.st().grid.rowCount(), 3);
    }
    EditorSession s(twoStations()); // a plain Delete is no command
    // Without Ctrl not even the lock message appears, although this session is locked too.
    s.ed.StringGrid1KeyUp(GridKey::Delete, false, false, false);
    EXPECT_TRUE(s.ui.messages.empty());
}

TEST(EditorExport, StatusNamesTheBebFileAndTheStations) {
    struct Case {
        BinBuilder file;
        // The noun follows the number: 2 gives Standpunkte, 1 gives Standpunkt.
        const char* count;
    } cases[] = {
        {twoStations(), "2 Standpunkte"},
        {BinBuilder().station(simpleStation("A", 1)), "1 Standpunkt"},
    };
    for (const Case& c : cases) {
        EditorSession s(c.file);
        s.ed.ToolButton2Click();
        EXPECT_TRUE(s.ui.errors.empty());
        // The session's file is E.BIN, and the export goes beside it under the same name with the
        // ending BEB.
        EXPECT_EQ(s.ed.statusText(),
                  "BEB-Datei " + s.dir.path("E.BEB").string() + " geschrieben, " + c.count);
    }
}

TEST(EditorFileMessages, NameTheFileConcerned) {
    struct Case {
        const char* what;
        const char* message;
        const char* file; // in the session's folder
        std::function<void(EditorSession&)> act;
    } cases[] = {
        {"BEB file refused", "Dateizugriff verweigert", "E.BEB",
         [](EditorSession& s) {
             // The hook returns the errno an operation is to fail with, or 0 to let it run. EACCES
             // on Create alone refuses the new file while E.BIN can still be read.
             setFileFaultHook([](FileOp op) { return op == FileOp::Create ? EACCES : 0; });
             s.ed.ToolButton2Click();
         }},
        {"measurement file gone", "Datei nicht gefunden", "E.BIN",
         [](EditorSession& s) {
             // The file vanishes after it was opened. The export reads it again from disk, so the
             // message must name the source E.BIN, although the same button named E.BEB in the
             // case above.
             std::filesystem::remove(s.path);
             s.ed.ToolButton2Click();
         }},
        {"settings file refused", "Dateizugriff verweigert", "KALOVIRAinBEB.INI",
         [](EditorSession& s) {
             // Closing the parameter form writes the settings file, which is how this failure is
             // reached.
             setFileFaultHook([](FileOp op) { return op == FileOp::Create ? EACCES : 0; });
             s.ed.ParamsFormClose();
         }},
        {"check list refused", "Dateizugriff verweigert", "LISTE.TXT",
         [](EditorSession& s) {
             setFileFaultHook([](FileOp op) { return op == FileOp::Create ? EACCES : 0; });
             s.ed.saveCheckList(s.dir.path("LISTE.TXT").string());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(twoStations());
        c.act(s);
        // The hook stays installed until it is replaced, so it is cleared before the next case
        // builds its session.
        setFileFaultHook({});
        EXPECT_EQ(s.ui.errors, std::vector<std::string>{std::string(c.message) +
                                                        "\nDatei: " + s.dir.path(c.file).string()});
    }
}

TEST(EditorCheck, AnEmptyResultSaysNoDifferencesWereFound) {
    EditorSession s(twoStations());
    s.ed.ToolButton19Click();
    // The panel opens even with nothing to list, and its note stands in for the missing lines.
    EXPECT_TRUE(s.ed.panel().visible);
    EXPECT_TRUE(s.ed.panel().lines.empty());
    EXPECT_EQ(s.ed.panel().note, kNoDifferencesFound);
}

TEST(EditorAppend, WithoutAFileSaysSoBeforeAskingForTheSource) {
    EditorSession none;
    none.ed.ToolButton20Click();
    // The open file is checked before the dialog, so the user does not choose a source in vain.
    EXPECT_EQ(none.ui.messages, std::vector<std::string>{kNoFileToAppendTo});
    EXPECT_TRUE(none.ui.titles.empty()); // no dialog shown
    EXPECT_TRUE(none.ui.errors.empty());
}
