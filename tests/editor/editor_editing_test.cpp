// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "editor/display_data.h"
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace kal;
using namespace kaltest;

namespace {

using Session = EditorSession;

// Station A with 2 targets at 0 (410 bytes) and B with 3 at 410 (563 bytes).
BinBuilder twoStations() {
    // A block is a 104-byte header followed by 153 bytes for each target, so A takes 104 + 2 * 153
    // = 410 bytes, B takes 104 + 3 * 153 = 563 and the file 973. The offsets and sizes checked
    // below build on these numbers.
    BinBuilder b;
    b.station(simpleStation("A", 2)).station(simpleStation("B", 3));
    return b;
}

} // namespace

// The session starts locked, so the edits are tried without ToolButton5Click. Saving is outside
// the lock, because showing the station has already changed it.
TEST(EditorLock, LockedEditingChangesNothingButSaveStillSaves) {
    StationSpec a = simpleStation("A", 2); // dH 0 with distance and zenith: the display derives it
    Session s(BinBuilder().station(a));
    ASSERT_TRUE(s.st().Modified);
    const std::string before = s.file();
    s.ed.StringGrid1SelectCell(0, 1);
    s.ed.EinfuegenClick();
    s.ed.LoeschenClick();
    s.ed.StringGrid1KeyUp(GridKey::Insert, true, false, false);
    s.ed.ToolButton7Click();
    s.ed.stationFieldEdited(FieldEditPSCode, "7");
    s.ed.StringGrid1SetEditText(12, 1, "5");
    // Three rows are the header and the two targets, so neither way of inserting added one.
    EXPECT_EQ(s.st().grid.rowCount(), 3);
    EXPECT_EQ(s.st().PS.iCode, 0u);
    // Deleting asks first, so an empty list shows that the delete actions stopped before their
    // question.
    EXPECT_TRUE(s.ui.questions.empty());
    EXPECT_EQ(s.file(), before);

    s.ed.ToolButton6Click();
    EXPECT_FALSE(s.st().Modified);
    EXPECT_EQ(s.ed.statusText(), "Standpunkt gespeichert");
    EXPECT_NE(f64At(s.file(), 104 + 76), 0.0); // dDH of target 1 now stored
}

TEST(EditorEditing, ConversionsOfTypedTexts) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    struct {
        StationField field;
        const char* text;
    } edits[] = {
        {FieldEditPSCode, "-1"}, {FieldEditPS, "ABCDEFGHIJKLMNOPQRST"}, {FieldEditPSBem, "Gauß"}};
    for (const auto& e : edits)
        s.ed.stationFieldEdited(e.field, e.text);
    // -1 wraps to the largest unsigned 32-bit value, 2^32 - 1.
    EXPECT_EQ(s.st().PS.iCode, 4294967295u);
    // The name holds 16 characters: of the 20 letters typed, A to P stay and QRST is dropped.
    EXPECT_EQ(fieldText(s.st().PS.sNR), "ABCDEFGHIJKLMNOP");
    // The record stores ß as the single byte DF, while the typed UTF-8 text needs two bytes for
    // it.
    EXPECT_EQ(fieldText(s.st().PS.sBem), "Gau\xDF");
    // The code the field shows for -1 can be typed back.
    s.ed.stationFieldEdited(FieldEditPSCode, "4294967295");
    EXPECT_EQ(s.st().PS.iCode, 4294967295u);
    EXPECT_TRUE(s.st().fieldProblems[FieldEditPSCode].empty());

    s.ed.StringGrid1SetEditText(8, 1, "");    // DI emptied: no distance
    s.ed.StringGrid1SetEditText(17, 1, "99"); // VIdx stores nothing
    s.ed.ToolButton6Click();
    s.ed.ComboBoxPSSelect(); // read again: the renamed entry is still the selected one
    // gridCellText takes the row first, then the column, the reverse of StringGrid1SetEditText:
    // this is the DI cell emptied above.
    EXPECT_EQ(gridCellText(s.st(), 1, 8), "");
    EXPECT_EQ(s.st().fields[FieldEditPS], "ABCDEFGHIJKLMNOP");
}

TEST(EditorEditing, InsertingATargetAndSavingMovesTheBlock) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    s.ed.EinfuegenClick();
    ASSERT_EQ(s.st().grid.rowCount(), 4);
    // The inserted target is in the last row: row 0 is the header, rows 1 and 2 are the targets
    // read from the file.
    s.ed.StringGrid1SetEditText(0, 3, "NEU");
    s.ed.StringGrid1SetEditText(8, 3, "123.456");
    s.ed.ToolButton6Click();
    const std::string f = s.file();
    // A grows by one target from 410 to 563 bytes and no longer fits before B, so the file becomes
    // 563 + 563 = 1126 bytes.
    ASSERT_EQ(f.size(), 1126u);
    // The word at the start of a block links to the next block and counts from 1: B fills bytes 0
    // to 562, so its link is 563 + 1. The last block links just past the end, 1126 + 1.
    EXPECT_EQ(u32At(f, 0), 564u);    // B moved to the front
    EXPECT_EQ(u32At(f, 563), 1127u); // A at the end with 3 targets
    EXPECT_EQ(u32At(f, 563 + 28), 3u);
    // The list keeps its order although the blocks changed places: entry 0 is still A, now with
    // its new offset.
    EXPECT_EQ(s.st().stationIndex.at(0).offset, 563u);
    EXPECT_EQ(s.st().stationIndex.at(1).offset, 0u);
    EXPECT_EQ(s.st().stationIndex.selected(), 0);
    EXPECT_EQ(s.ed.statusText(), "Standpunkt gespeichert");
    EXPECT_EQ(s.st().targetIndex.count(), 6);
}

TEST(EditorEditing, InsertThenDeleteTheNewRowKeepsTheCount) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSTemp, "20");
    s.ed.EinfuegenClick();
    s.ed.StringGrid1SelectCell(0, 3);
    // Queued answers are used up by the questions that follow; with none queued the reply is No.
    s.ui.answers.push_back(true);
    s.ed.LoeschenClick();
    // The new row has no name yet, which leaves two spaces in the question.
    EXPECT_EQ(s.ui.questions.back(), "Zielpunkt  löschen");
    const std::string f = s.file();
    // The inserted target had not been saved, so A is back to two targets and the file to 410 +
    // 563 bytes.
    EXPECT_EQ(f.size(), 973u);
    EXPECT_EQ(f64At(f, 40), 20.0); // the other edit was saved with it
    EXPECT_EQ(s.st().AktRow, 2);   // current cell followed to the new last row
}

TEST(EditorEditing, DeletingTheMiddleTargetMovesRowsUp) {
    Session s(twoStations());
    // Goes to the first station, then one forward; moving between stations needs no unlocking.
    s.ed.ToolButton8Click();
    s.ed.ToolButton9Click(); // B, 3 targets
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(0, 2);
    s.ui.answers.push_back(false);
    s.ed.LoeschenClick();
    EXPECT_EQ(s.ui.questions.back(), "Zielpunkt T2 löschen");
    EXPECT_EQ(s.st().grid.rowCount(), 4);
    s.ui.answers.push_back(true);
    s.ed.LoeschenClick();
    EXPECT_EQ(s.st().grid.rowCount(), 3);
    EXPECT_EQ(gridCellText(s.st(), 2, 0), "T3");
    EXPECT_EQ(s.st().AktRow, 2);
    // Deleting a target writes the station at once, without ToolButton6Click, so nothing is left
    // to save.
    EXPECT_FALSE(s.st().Modified);
    const std::string f = s.file();
    // The target count lies 28 bytes into the header. B still starts at 410, since the last block
    // can shrink where it stands.
    EXPECT_EQ(u32At(f, 410 + 28), 2u);
    // The second target of B begins at 410 + 104 + 153 = 667 with its name; T3 has taken the place
    // of T2.
    EXPECT_EQ(f.substr(410 + 104 + 153, 2), "T3");
}

TEST(EditorEditing, GridKeysNeedExactlyCtrl) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    s.ed.StringGrid1SelectCell(0, 1);
    // The first flag is Ctrl. Ctrl with a second modifier is ignored, and so is Insert without
    // Ctrl.
    s.ed.StringGrid1KeyUp(GridKey::Delete, true, true, false);
    s.ed.StringGrid1KeyUp(GridKey::Insert, false, false, false);
    EXPECT_TRUE(s.ui.questions.empty());
    EXPECT_EQ(s.st().grid.rowCount(), 3);
    s.ed.StringGrid1KeyUp(GridKey::Insert, true, false, false);
    EXPECT_EQ(s.st().grid.rowCount(), 4);
}

TEST(EditorEditing, TheFiftiethTargetCanBeAdded) {
    Session s(BinBuilder().station(simpleStation("V", 49)));
    s.ed.ToolButton5Click(true);
    s.ed.EinfuegenClick();
    EXPECT_EQ(s.st().grid.rowCount(), 51); // the header row and 50 targets
    EXPECT_TRUE(s.ui.messages.empty());
}

TEST(EditorEditing, TheFiftyFirstTargetIsRefused) {
    Session s(BinBuilder().station(simpleStation("V", 50)));
    s.ed.ToolButton5Click(true);
    s.ed.EinfuegenClick();
    // The grid was full with the header and 50 targets, and the refused insert leaves it so.
    EXPECT_EQ(s.st().grid.rowCount(), 51);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_NE(s.ui.messages[0].find("50"), std::string::npos);
}

TEST(EditorEditing, DeletingStations) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    s.ui.answers = {false};
    s.ed.ToolButton7Click();
    EXPECT_EQ(s.file().size(), 973u);
    s.ui.answers = {true};
    s.ed.ToolButton7Click(); // A: B moves to the front
    EXPECT_EQ(s.file().size(), 563u);
    EXPECT_EQ(s.ed.statusText(), "Standpunkt 1 von 1");
    EXPECT_EQ(s.st().fields[FieldEditPS], "B");
    // A target entry carries the offset of its station's block, so the rebuilt index must give 0
    // where B's targets had 410.
    EXPECT_EQ(s.st().targetIndex.at(0).offset, 0u);

    s.ui.answers = {true};
    s.ed.ToolButton7Click(); // the only station: empty file, the rebuild stops
    EXPECT_EQ(s.file().size(), 0u);
    // Rebuilding the index looks for a first block in a file of 0 bytes, which is reported as a
    // read past the end.
    EXPECT_EQ(s.ui.errors,
              std::vector<std::string>{"Versuch hinter dem Dateiende zu lesen\nDatei: " + s.path});
    EXPECT_TRUE(s.st().stationIndex.empty());
    s.st().Modified = true;
    s.ed.ToolButton6Click(); // nothing selected: no block may be overwritten
    EXPECT_EQ(s.file().size(), 0u);
}

TEST(EditorEditing, TheMarkedFirstTargetIsTheCurrentOneAfterShowingAStation) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    // The test selects no cell: showing the station sets the current row to 1, the first below the
    // header, so the delete has a target to name.
    EXPECT_EQ(s.st().AktRow, 1);
    s.ed.LoeschenClick(); // answered No
    EXPECT_EQ(s.ui.questions, std::vector<std::string>{"Zielpunkt T1 löschen"});
}

TEST(EditorEditing, OverflowingNumbersAreRefusedAndNeverReachTheFile) {
    Session s(twoStations());
    s.ed.ToolButton5Click(true);
    // A double ends near 1.8e308, so 1e400 and 1e999 would become infinity, while 1e308 still
    // fits.
    s.ed.stationFieldEdited(FieldEditPSDruck, "1e400");
    s.ed.stationFieldEdited(FieldEditFernrohr, "-1e400");
    s.ed.StringGrid1SetEditText(8, 1, "1e999");  // DI
    s.ed.StringGrid1SetEditText(12, 2, "1e308"); // large but finite: kept
    EXPECT_EQ(s.st().PS.dLuftDruck, 1013.25);    // as read
    EXPECT_EQ(s.st().PS.dFernrohr, 1.5);
    // Grid row 1 is PZ[0], because the header takes row 0.
    EXPECT_EQ(s.st().PZ[0].dDist, 101.0);
    EXPECT_EQ(s.st().PZ[1].dHz1, 1e308);
    EXPECT_EQ(s.st().fields[FieldEditPSDruck], "1e400"); // the text stays as typed, marked
    EXPECT_NE(s.st().fieldProblems[FieldEditPSDruck].find("zu groß"), std::string::npos);
    const std::string before = s.file();
    // The refusal covers the whole save: the valid 1e308 in row 2 stays out of the file as well.
    s.ed.ToolButton6Click();
    EXPECT_EQ(s.file(), before);
    ASSERT_EQ(s.ui.errors.size(), 1u);
    EXPECT_NE(s.ui.errors[0].find("Druck: „1e400“ ist zu groß"), std::string::npos);
}
