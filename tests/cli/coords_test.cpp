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

// A sees B 30 m north and C 40 m east (1.25 m higher); B sees A back 1 cm long and Zürich
// by direction only, which thus stays unreachable; D stands apart with no targets.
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
    EXPECT_EQ(r.out, "A\t0.0000\t0.0000\t0.0000\t2\t0.0100\n"
                     "B\t0.0000\t30.0000\t0.0000\t1\t0.0000\n"
                     "C\t40.0000\t0.0000\t1.2500\t1\t0.0000\n"
                     "Zürich\t\t\t\t0\t\n"
                     "D\t\t\t\t0\t\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCoords, OriginOption) {
    kaltest::TempDir dir;
    const std::string path = dir.write("NETZ.BIN", smallNetwork());
    CliRun r = runCli({"coords", path, "--origin", "B"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "B\t0.0000\t0.0000\t0.0000\t2\t0.0100");
    EXPECT_NE(r.out.find("\nA\t21.2203\t21.2203\t"), std::string::npos) << r.out;

    r = runCli({"coords", path, "--origin", "Zürich"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kalovira: Standpunkt Zürich kommt in der Datei nicht vor\n");

    EXPECT_EQ(runCli({"coords", path, "--origin", "\xe2\x82\xac\xe2\x9c\x93"}).status, 2);
    EXPECT_EQ(runCli({"coords"}).status, 2);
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
