// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli_harness.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kaltest::CliRun;
using kaltest::runCli;
using kaltest::StationSpec;
using kaltest::TargetSpec;

namespace {

TargetSpec level(const std::string& name, double hz, double dist) {
    TargetSpec t = kaltest::sightTarget(name, hz, dist);
    t.tafel = 1.5; // as high as the telescope: no height difference of its own
    return t;
}

// A sees B 30 m north and C 40 m east (a horizontal distance, stored 1.25 m higher); B sees A
// back 1 cm long and Zürich by direction only, which thus stays unreachable; D stands apart
// with no targets.
StationSpec station(const std::string& name) {
    StationSpec s;
    s.name = name;
    s.fernrohr = 1.5;
    return s;
}

std::string smallNetwork() {
    StationSpec a = station("A");
    a.targets = {level("B", 0, 30), level("C", 100, 40)};
    a.targets[1].dh = 1.25;
    a.targets[1].strecke = 40;
    a.targets[1].dist = 0;
    StationSpec b = station("B");
    b.targets = {level("A", 50, 30.01), level("Z\xfcrich", 120, 0)};
    StationSpec d = station("D");
    return kaltest::fileOf({a, b, d});
}

TEST(CliCoords, OneTabSeparatedLinePerPointUnreachableLast) {
    kaltest::TempDir dir;
    const std::string path = dir.write("NETZ.BIN", smallNetwork());
    CliRun r = runCli({"coords", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // B lies where the two distances meet; nothing but one direction places it across.
    EXPECT_EQ(r.out, "A\t0.0000\t0.0000\t0.0000\t2\t0.0050\t1\tkontrolliert\t\n"
                     "B\t0.0000\t30.0050\t0.0000\t1\t0.0000\t1\tunkontrolliert\teinmal bestimmt\n"
                     "C\t40.0000\t0.0000\t1.2500\t1\t0.0000\t1\tunkontrolliert\teinmal bestimmt\n"
                     "Zürich\t\t\t\t0\t\t\tnicht erreichbar\t\n"
                     "D\t\t\t\t0\t\t\tnicht erreichbar\t\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCoords, OriginOption) {
    kaltest::TempDir dir;
    const std::string path = dir.write("NETZ.BIN", smallNetwork());
    CliRun r = runCli({"coords", path, "--origin", "B"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "B\t0.0000\t0.0000\t0.0000\t2\t0.0050\t1\tkontrolliert\t");
    // B read A at 50 gon, 30.01 m: adjusted to the mean of both distances.
    EXPECT_NE(r.out.find("\nA\t21.2167\t21.2167\t"), std::string::npos) << r.out;

    r = runCli({"coords", path, "--origin", "Zürich"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kalovira: Standpunkt Zürich kommt in der Datei nicht vor\n");

    EXPECT_EQ(runCli({"coords", path, "--origin", "\xe2\x82\xac\xe2\x9c\x93"}).status, 2);
    EXPECT_EQ(runCli({"coords"}).status, 2);
}

TEST(CliCoords, ObservationsWithTheirResiduals) {
    kaltest::TempDir dir;
    const std::string path = dir.write("NETZ.BIN", smallNetwork());
    CliRun r = runCli({"coords", path, "--observations"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Offset, station, target, kind, residual (mgon, mm), normalised residual, redundancy:
    // the two distances A-B share their 1 cm; what nothing checks has no normalised residual.
    EXPECT_EQ(r.out, "0\tA\tB\tRichtung\t0.0\t\t0.00\t\n"
                     "0\tA\tB\tStrecke\t5.0\t2.31\t0.50\t\n"
                     "0\tA\tC\tRichtung\t0.0\t\t0.00\t\n"
                     "0\tA\tC\tStrecke\t0.0\t\t0.00\t\n"
                     "0\tA\tB\tHöhenunterschied\t0.0\t0.00\t0.50\t\n"
                     "0\tA\tC\tHöhenunterschied\t0.0\t\t0.00\t\n"
                     "410\tB\tA\tRichtung\t0.0\t\t0.00\t\n"
                     "410\tB\tA\tStrecke\t-5.0\t-2.31\t0.50\t\n"
                     "410\tB\tA\tHöhenunterschied\t0.0\t0.00\t0.50\t\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCoords, ValuesNoInstrumentMeasuresAreLeftOutAndCounted) {
    StationSpec a = station("A");
    a.targets = {level("B", 0, 30), level("C", 100, 2e5)};
    kaltest::TempDir dir;
    const CliRun r = runCli({"coords", dir.write("W.BIN", kaltest::fileOf({a}))});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("C\t\t\t\t0\t\t\tnicht erreichbar"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "1 Werte außerhalb jeder Messung (Strecken über 100 km, Höhen über 10 km, "
                     "keine Zahl) nicht verwendet\n");
}

TEST(CliCoords, DamagedFileFails) {
    kaltest::TempDir dir;
    const std::string path = dir.write("NETZ.BIN", smallNetwork().substr(0, 300));
    CliRun r = runCli({"coords", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kalovira: " + path +
                         ": Beschädigter Standpunktblock bei Offset 0: Versuch hinter dem "
                         "Dateiende zu lesen\n");
}

} // namespace
