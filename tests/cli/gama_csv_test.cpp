// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kaltest;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The figures fit a right-angled triangle without contradiction: from A, B lies 100 m away at 0
// gon and C 100 m away at 100 gon. From B, C then lies 50 gon to the left of A, so 350 with A at
// 0, at 100 * sqrt(2) = 141.4214 m. The file name decides the default outputs, N.xml and N.csv.
std::string network(const TempDir& dir, const std::string& name = "N.BIN") {
    StationSpec a = simpleStation("A", 0);
    a.targets = {sightTarget("B", 0, 100), sightTarget("C", 100, 100)};
    StationSpec b = simpleStation("B", 0);
    b.targets = {sightTarget("A", 0, 100), sightTarget("C", 350, 141.4214)};
    return dir.write(name, BinBuilder().station(a).station(b).bytes());
}

} // namespace

TEST(CliGamaCsv, BadOptionsAreUsageErrors) {
    TempDir dir;
    const std::string bin = network(dir);
    // Each problem is a part of the expected message. For the distances two numbers separated by
    // blanks are required: one, three, a comma between them or two zeros are all refused.
    struct {
        kal::cli::Args args;
        const char* problem;
    } cases[] = {
        {{"gama"}, "DATEI.BIN"},
        {{"gama", bin, "--direction-stdev", "abc"}, "--direction-stdev braucht eine Zahl ab 0"},
        {{"gama", bin, "--direction-stdev", "0"}, "--direction-stdev braucht eine Zahl über 0"},
        {{"gama", bin, "--zenith-stdev", "-1"}, "--zenith-stdev braucht eine Zahl ab 0"},
        {{"gama", bin, "--distance-stdev", "3"}, "--distance-stdev braucht zwei Zahlen"},
        {{"gama", bin, "--distance-stdev", "3 2 1"}, "nicht '3 2 1'"},
        {{"gama", bin, "--distance-stdev", "3,2"}, "--distance-stdev braucht zwei Zahlen"},
        {{"gama", bin, "--distance-stdev", "0 0"}, "--distance-stdev braucht zwei Zahlen"},
        {{"gama", bin, "--fixed"}, "--fixed"},
        {{"csv", bin, "weiter.BIN"}, "Aufruf"},
        {{"csv", bin, "--output"}, "--output"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.problem << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, c.problem)) << r.err;
        // A usage error also shows the call of the command concerned, whose name is the first
        // argument.
        EXPECT_TRUE(contains(r.err, "Aufruf: kalovira " + c.args[0])) << r.err;
    }
    // The outputs that gama and csv would write beside N.BIN by default; a refused call must not
    // get as far as creating them.
    EXPECT_FALSE(std::filesystem::exists(dir.path("N.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("N.csv")));
}

TEST(CliGamaCsv, WritesBesideTheFileOrWhereAsked) {
    TempDir dir;
    const std::string bin = network(dir);
    // The options are given in mgon but the file holds tenths of that: 0.5 becomes 5.000 and 3
    // becomes 30.000. The distance pair stays as it is, with surplus blanks ignored, and a single
    // 0 in it is accepted. The zenith option also covers the spelling with an equals sign.
    struct {
        kal::cli::Args args;
        std::string path;
        std::string mustHold;
    } cases[] = {
        {{"gama", bin}, dir.path("N.xml").string(), "direction-stdev=\"10.000\""},
        {{"gama", bin, "--output", dir.path("o.xml").string(), "--direction-stdev", "0.5",
          "--distance-stdev", " 1.5   0 ", "--zenith-stdev=3"},
         dir.path("o.xml").string(),
         "direction-stdev=\"5.000\" zenith-angle-stdev=\"30.000\" distance-stdev=\"1.500 0.000 "
         "1\""},
        {{"csv", bin}, dir.path("N.csv").string(), "\r\nA,0000 0,0.00,B,"},
        {{"csv", bin, "--output", dir.path("t.csv").string()},
         dir.path("t.csv").string(),
         "\r\nB,0000 0,0.00,C,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " to " + c.path);
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.path + " geschrieben\n");
        EXPECT_TRUE(contains(readFile(c.path), c.mustHold)) << readFile(c.path);
    }
}

TEST(CliGamaCsv, KnownPointsFileAndItsFailures) {
    TempDir dir;
    const std::string bin = network(dir);
    // The columns are name, Y and X. A and B lie 2100 - 2000 = 100 m apart here, just as measured
    // in the network, hence the scale of 1.000000 expected below.
    const std::string two = dir.write("zwei.txt", "A 1000 2000\nB 1000 2100\n");
    CliRun ok = runCli({"gama", bin, "--fixed", two});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(contains(ok.err, "Transformation auf 2 Festpunkte: Maßstab 1.000000")) << ok.err;
    EXPECT_TRUE(contains(readFile(dir.path("N.xml")), "fix=\"xy\"")) << readFile(dir.path("N.xml"));

    // In the first file X is no point of the network, so only A counts and the minimum of 2 is
    // missed. The second lacks a coordinate in its first line, and the third path is never
    // written.
    struct {
        std::string file;
        const char* message;
    } cases[] = {
        {dir.write("eins.txt", "A 1000 2000\nX 1 2\n"), "mindestens 2"},
        {dir.write("kaputt.txt", "A 1000\n"), "Festpunktdatei, Zeile 1"},
        {dir.path("fehlt.txt").string(), "Datei nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The successful call above, which wrote N.xml, would otherwise make the check for a
        // missing output fail.
        std::filesystem::remove(dir.path("N.xml"));
        const CliRun r = runCli({"gama", bin, "--fixed", c.file});
        // Status 1 and not 2: the call itself is well formed, it is the content or absence of the
        // point file that fails.
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("N.xml")));
    }
}

TEST(CliGamaCsv, TheMeasurementFileIsNeverTheOutput) {
    TempDir dir;
    const std::string bin = network(dir);
    // Kept to compare byte by byte afterwards: opening the output for writing would already have
    // emptied the measurement file, even if the command then reported an error.
    const std::string before = readFile(bin);
    for (const char* command : {"gama", "csv"}) {
        const CliRun r = runCli({command, bin, "--output", bin});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_TRUE(contains(r.err, "Messdatei selbst")) << r.err;
        EXPECT_EQ(readFile(bin), before);
    }
}
