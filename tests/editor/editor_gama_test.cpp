// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The Gama export from the editor: NAME.xml beside the file, with the standard deviations of
// the settings file, and the status line saying what was written.
#include "editor/editor.h"
#include "editor_session.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kal;
using namespace kaltest;

TEST(EditorGama, WritesNameXmlWithTheStandardDeviationsOfTheSettings) {
    StationSpec a = simpleStation("A", 0);
    a.targets = {sightTarget("B", 0, 30), sightTarget("C", 100, 40)};
    EditorSession s(BinBuilder().station(a));
    s.dir.write("KALOVIRAinBEB.INI", "[GAMA]\r\nRICHTUNG_MGON=5\r\n");

    s.ed.exportGamaFile();
    ASSERT_TRUE(s.ui.errors.empty()) << s.ui.errors[0];
    const std::string xml = readFile(s.dir.path("E.xml"));
    EXPECT_NE(xml.find("direction-stdev=\"50"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<obs from=\"A\""), std::string::npos) << xml;
    EXPECT_EQ(s.ed.statusText().rfind(
                  "Gama-Datei " + s.dir.path("E.xml").string() + " geschrieben, 3 Punkte, ", 0),
              0u)
        << s.ed.statusText();
}

TEST(EditorGama, NothingWithoutAFileAndTheFileNamedOnFailure) {
    EditorSession none;
    none.ed.exportGamaFile();
    EXPECT_TRUE(none.ui.errors.empty());
    EXPECT_TRUE(none.ed.statusText().empty());

    EditorSession s(BinBuilder().station(simpleStation("A", 3)));
    std::filesystem::create_directory(s.dir.path("E.xml")); // where the file must go
    s.ed.exportGamaFile();
    ASSERT_EQ(s.ui.errors.size(), 1u);
    EXPECT_NE(s.ui.errors[0].find("E.xml"), std::string::npos) << s.ui.errors[0];
}
