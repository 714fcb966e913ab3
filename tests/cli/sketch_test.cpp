// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kaltest::CliRun;
using kaltest::runCli;

// Runs the sketch command on a one-station file and checks the SVG it writes, then names the
// measurement file itself as the output and expects a refusal that leaves its bytes unchanged.
TEST(CliSketch, WritesThePictureAndNeverOverTheMeasurements) {
    kaltest::TempDir dir;
    kaltest::StationSpec a;
    a.name = "A";
    a.targets = {kaltest::sightTarget("B", 0, 30), kaltest::sightTarget("C", 100, 40)};
    const std::string bytes = kaltest::fileOf({a});
    const std::string path = dir.write("NETZ.BIN", bytes);

    CliRun ok = runCli({"sketch", path, dir.path("NETZ.svg").string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    const std::string svg = kaltest::readFile(dir.path("NETZ.svg"));
    EXPECT_NE(svg.find(">B</text>"), std::string::npos);
    // The closing tag and its newline are 7 characters, so a picture cut short fails here.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    CliRun over = runCli({"sketch", path, path});
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("Messdatei selbst"), std::string::npos) << over.err;
    EXPECT_EQ(kaltest::readFile(path), bytes);
}
