// Another program changes the file while the editor shows it: nothing is written into the
// changed file, and reading it again finds the station that was shown.
#include "editor/editor.h"
#include "editor_session.h"
#include "measurement/station_delete.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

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

} // namespace
