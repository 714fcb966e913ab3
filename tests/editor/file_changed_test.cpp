// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// Another program changes the file while the editor shows it: nothing is written into the
// changed file, and reading it again finds the station that was shown.
#include "editor/display_data.h"
#include "editor/editor.h"
#include "editor_session.h"
#include "measurement/station_delete.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kal;
using namespace kaltest;

namespace {

BinBuilder occupations() {
    // B is occupied twice; the first block is the one the other program deletes.
    return BinBuilder()
        .station(simpleStation("A", 2))
        .station(simpleStation("B", 3))
        .station(simpleStation("C", 1))
        .station(simpleStation("B", 2));
}

bool saysChangedByOther(const std::vector<std::string>& errors) {
    return !errors.empty() &&
           errors.back().find("von einem anderen Programm geändert") != std::string::npos;
}

// Each handler that reads or writes by offsets refuses after the other program's delete, then
// offers to read the file again; Ja shows the same station (the second occupation of B).
TEST(EditorFileChanged, NothingIsWrittenAndReadingAgainFindsTheStation) {
    struct Case {
        const char* name;
        std::function<void(Editor&)> act;
    } cases[] = {
        {"save", [](Editor& ed) { ed.ToolButton6Click(); }},
        {"delete station", [](Editor& ed) { ed.ToolButton7Click(); }},
        {"next station", [](Editor& ed) { ed.ToolButton9Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s(occupations());
        s.ed.chooseStation(3); // the second B
        ASSERT_EQ(s.ed.statusText(), "Standpunkt 4 von 4");
        DeleteStandpunkt(s.path, 0); // the other program
        const std::string changed = s.file();

        s.ed.ToolButton5Click(true);
        s.ed.stationFieldEdited(FieldEditPSDruck, "1000");
        s.ui.answers = {true, true}; // delete the station: Ja; read the file again: Ja
        s.ui.choices = {UserInterface::Answer::No}; // next station: drop the edit
        c.act(s.ed);
        EXPECT_TRUE(saysChangedByOther(s.ui.errors)) << ::testing::PrintToString(s.ui.errors);
        EXPECT_EQ(s.file(), changed);
        EXPECT_EQ(s.ui.questions.back().rfind("Datei " + s.path + " neu einlesen?", 0), 0u);
        EXPECT_EQ(s.ed.statusText(), "Standpunkt 3 von 3");
        EXPECT_EQ(std::string(fieldText(s.st().PS.sNR)), "B");
        EXPECT_EQ(s.st().PS.iZiele, 2u);
        // Now the editor knows the file again: a save goes where it should.
        s.ed.stationFieldEdited(FieldEditPSDruck, "1000");
        s.ui.errors.clear();
        s.ed.ToolButton6Click();
        EXPECT_TRUE(s.ui.errors.empty()) << s.ui.errors.front();
        EXPECT_EQ(s.st().PS.dLuftDruck, 1000);
    }
}

// A with 2 targets at 0, B with 3 at 410, C with 1 at 973.
BinBuilder threeStations() {
    return BinBuilder()
        .station(simpleStation("A", 2))
        .station(simpleStation("B", 3))
        .station(simpleStation("C", 1));
}

void writeNumberAt(const std::string& path, std::size_t offset, double value) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// B shown, with Druck typed, DI of T1 typed, a refused text in Exz of T2, and a new target.
void typeIntoB(EditorSession& s) {
    s.ed.chooseStation(1);
    s.ed.ToolButton5Click(true);
    s.ed.stationFieldEdited(FieldEditPSDruck, "1000");
    s.ed.StringGrid1SetEditText(8, 1, "150");
    s.ed.StringGrid1SetEditText(9, 2, "0,05");
    s.ed.EinfuegenClick();
    s.ed.StringGrid1SetEditText(0, 4, "NEU");
}

// Deleting the station is refused (a save would be refused for the text in Exz before it
// looked at the file); Ja to reading the file again.
void actAndReadAgain(EditorSession& s) {
    s.ui.answers = {true, true};
    s.ed.ToolButton7Click();
    ASSERT_TRUE(saysChangedByOther(s.ui.errors));
    ASSERT_NE(s.ui.questions.back().find("werden danach wieder eingetragen"), std::string::npos);
}

} // namespace

// The other program changed other stations: every edit goes back onto the station, unsaved,
// the file as the other program left it, and one step takes them all back.
TEST(EditorFileChanged, ReadingAgainPutsTheTypedEditsBack) {
    EditorSession s(threeStations());
    typeIntoB(s);
    DeleteStandpunkt(s.path, 0); // A goes, B moves to the front
    const std::string changed = s.file();
    actAndReadAgain(s);
    EXPECT_EQ(s.file(), changed);
    EXPECT_EQ(std::string(fieldText(s.st().PS.sNR)), "B");
    EXPECT_EQ(s.st().PS.dLuftDruck, 1000.0);
    EXPECT_EQ(s.st().fields[FieldEditPSDruck], "1000");
    EXPECT_EQ(s.st().PZ[0].dDist, 150.0);
    EXPECT_EQ(gridCellText(s.st(), 2, 9), "0,05");
    EXPECT_FALSE(gridCellProblem(s.st(), 2, 9).empty());
    ASSERT_EQ(s.st().grid.rowCount(), 5);
    EXPECT_EQ(gridCellText(s.st(), 4, 0), "NEU");
    EXPECT_TRUE(s.st().userEdited);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0],
              "Die Datei wurde neu eingelesen. Ihre Änderungen am Standpunkt B sind wieder "
              "eingetragen und noch nicht gespeichert:\n  Druck\n  DI, Zielpunkt T1\n  Exz, "
              "Zielpunkt T2\n  Zielpunkt NEU (neu)");
    EXPECT_EQ(s.ed.undoText(), "Rückgängig: Wiedereintragen der Änderungen");
    s.ed.undo();
    EXPECT_EQ(s.st().PS.dLuftDruck, 1013.25);
    EXPECT_EQ(s.st().grid.rowCount(), 4);
    EXPECT_FALSE(s.st().userEdited);
}

// Where the other program changed what the user typed over, its value stays and the user's
// is named; a target no longer in its row takes no edit.
TEST(EditorFileChanged, AnEditWhereTheOtherProgramChangedTheSamePlaceIsOnlyNamed) {
    EditorSession s(threeStations());
    typeIntoB(s);
    writeNumberAt(s.path, 410 + 32, 990.0);           // B's Druck
    writeNumberAt(s.path, 410 + 104 + 20 + 96, 99.0); // DI of T1
    DeleteStandpunkt(s.path, 973);                    // and C goes
    actAndReadAgain(s);
    EXPECT_EQ(s.st().PS.dLuftDruck, 990.0);
    EXPECT_EQ(s.st().PZ[0].dDist, 99.0);
    EXPECT_EQ(gridCellText(s.st(), 2, 9), "0,05"); // where nothing changed, it is back
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_NE(s.ui.messages[0].find("Nicht wieder eingetragen, weil die Datei dort inzwischen "
                                    "anderes enthält (Ihre Eingabe steht dabei):\n  Druck: "
                                    "1000\n  DI, Zielpunkt T1:   150.000"),
              std::string::npos)
        << s.ui.messages[0];
}

TEST(EditorFileChanged, EditsOfAStationThatIsGoneAreListed) {
    EditorSession s(threeStations());
    typeIntoB(s);
    DeleteStandpunkt(s.path, 410);
    actAndReadAgain(s);
    EXPECT_FALSE(s.st().userEdited);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0],
              "Der Standpunkt B ist in der neu eingelesenen Datei nicht mehr zu finden; Ihre "
              "Änderungen wurden nicht eingetragen:\nDruck: 1000\nDI, Zielpunkt T1:   "
              "150.000\nExz, Zielpunkt T2: 0,05\nZielpunkt NEU (neu): NEU");
}
