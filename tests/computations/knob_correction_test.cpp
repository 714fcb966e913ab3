// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/knob_correction.h"
#include "computations/knob_index.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "measurement/station_index.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>

using namespace kal;
using kaltest::BinBuilder;
using kaltest::knobTarget;
using kaltest::sightTarget;
using kaltest::StationSpec;
using kaltest::TargetSpec;

namespace {

constexpr double kRhoTest = 63.66197723675813;

struct Pair {
    double w1 = 0.2, w2 = 0.25;     // widths seen from S1 and S2
    double z1 = 98, z2 = 101;       // zenith distances to the knob
    double c12 = 100, c21 = 100.02; // distances S1->S2 and S2->S1
    bool s2SeesS1 = true;
};

// S1 sees S2 at 0 gon and the knob at 350; S2 sees S1 at 100 and the knob at 150: both angles
// at the stations are 50 gon, the angle at the knob 100.
BinBuilder pairFile(const Pair& p) {
    StationSpec s1;
    s1.name = "S1";
    s1.targets = {knobTarget(350, p.w1, p.z1), sightTarget("S2", 0, p.c12)};
    StationSpec s2;
    s2.name = "S2";
    s2.version = 201999; // kept when the block is rewritten
    s2.targets = {knobTarget(150, p.w2, p.z2)};
    if (p.s2SeesS1) s2.targets.insert(s2.targets.begin(), sightTarget("S1", 100, p.c21));
    BinBuilder b;
    b.station(s1).station(s2);
    return b;
}

std::string latin(const std::string& rest) {
    return "Tafelh\xF6" + rest;
}

class Knob : public ::testing::Test {
  protected:
    std::vector<std::string> run(const BinBuilder& file, bool answer,
                                 const std::string& target = "K") {
        path = dir.write("M.BIN", file.bytes());
        return again(answer, target);
    }
    std::vector<std::string> again(bool answer, const std::string& target = "K") {
        IndexList index;
        BuildPIndex(path, index);
        asked = 0;
        return Knopftafelhoehe(path, index, target, 202, [&](const std::vector<std::string>& l) {
            ++asked;
            shown = l;
            return answer;
        });
    }
    std::string protocol() const { return kaltest::readFile(dir.path("M.KNH")); }
    // dTafel of target `k` (from 0) of the station block at `block`.
    double tafel(std::size_t block, std::size_t k) const {
        return kaltest::f64At(kaltest::readFile(path), block + 104 + 153 * k + 20);
    }

    kaltest::TempDir dir;
    std::string path;
    int asked = 0;
    std::vector<std::string> shown;
};

const std::size_t kS2 = 104 + 2 * 153; // offset of the second block

} // namespace

TEST_F(Knob, ListsBothVisitsOfATriangleAndTheBoardHeights) {
    auto lines = run(pairFile({}), false);
    const std::vector<std::string> expected = {
        latin("henkorrektur in K"),
        "Punkt A S2               a   70.725 m Alfa   50.0000 gon Radius= 0.111 m",
        "Punkt B S1               b   70.725 m Beta   50.0000 gon Radius= 0.139 m",
        "Punkt C K                c  100.020 m Gamma 100.0000 gon Mittel= 0.125 m",
        latin("henkorrektur in K"),
        "Punkt A S1               a   70.711 m Alfa   50.0000 gon Radius= 0.139 m",
        "Punkt B S2               b   70.711 m Beta   50.0000 gon Radius= 0.111 m",
        "Punkt C K                c  100.000 m Gamma 100.0000 gon Mittel= 0.125 m",
        // Rm = 0.124956 times cot(98 gon); 101 gon gives a negative height: not listed.
        latin("he in S1               T   0.004"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(asked, 1);
}

TEST_F(Knob, NoChangesNothing) {
    BinBuilder file = pairFile({});
    run(file, false);
    EXPECT_EQ(kaltest::readFile(path), file.bytes());
    EXPECT_FALSE(std::filesystem::exists(dir.path("M.KNH")));
}

TEST_F(Knob, YesReplacesBoardHeightsAndKeepsEverythingElse) {
    BinBuilder file = pairFile({});
    run(file, true);
    const std::string after = kaltest::readFile(path);
    ASSERT_EQ(after.size(), file.size());
    EXPECT_NEAR(tafel(0, 0), 0.00392690097712275, 1e-12); // Rm * cot(98 gon)
    EXPECT_EQ(tafel(kS2, 1), 0.0);                        // 101 gon: negative, so 0
    EXPECT_EQ(tafel(0, 1), 0.0);                          // not the knob: untouched

    // Everything else is as before, apart from the recomputed face means of all targets.
    BinBuilder expected;
    {
        Pair p;
        BinBuilder rebuilt;
        StationSpec a;
        a.name = "S1";
        a.targets = {knobTarget(350, p.w1, p.z1), sightTarget("S2", 0, p.c12)};
        StationSpec b;
        b.name = "S2";
        b.version = 201999;
        b.targets = {sightTarget("S1", 100, p.c21), knobTarget(150, p.w2, p.z2)};
        a.targets[0].tafel = tafel(0, 0);
        b.targets[1].tafel = 0;
        const std::size_t starts[2] = {0, kS2};
        StationSpec* st[2] = {&a, &b};
        for (int s = 0; s < 2; ++s)
            for (std::size_t k = 0; k < 2; ++k) {
                std::size_t t = starts[s] + 104 + 153 * k;
                st[s]->targets[k].hz0 = kaltest::f64At(after, t + 36);
                st[s]->targets[k].zd0 = kaltest::f64At(after, t + 84);
            }
        expected.station(a).station(b);
        EXPECT_NEAR(a.targets[0].hz0, 350, 1e-9);
        EXPECT_NEAR(b.targets[0].hz0, 100, 1e-9);
        EXPECT_NEAR(a.targets[0].zd0, 98, 1e-9);
    }
    EXPECT_EQ(after, expected.bytes());
}

TEST_F(Knob, EveryConfirmedRunAppendsOneProtocolSection) {
    auto lines = run(pairFile({}), true);
    again(true);
    std::string section = "KALOVIRAEdit Ver.  2.02\r\n";
    for (const auto& l : lines)
        section += l + "\r\n";
    EXPECT_EQ(protocol(), section + section);
    again(false);
    EXPECT_EQ(protocol(), section + section);
}

TEST_F(Knob, RadiusRules) {
    // With c = 100 on both sides the sides a and b are both 100 sin 50 / sin 100.
    const double side = 100 * std::sin(50 / kRhoTest);
    auto widthFor = [&](double radius) { return 2 * kRhoTest * std::asin(radius / side); };
    struct Case {
        const char* what;
        double w1, w2;
        std::size_t lines; // triangle lines
        double Rm;
        double c21 = 100; // the side of the first visit; the second uses 100
    } cases[] = {
        {"close radii: their mean", widthFor(0.112), widthFor(0.125), 8, 0.1185},
        {"far apart: the larger", widthFor(0.100), widthFor(0.150), 8, 0.150},
        // First visit 1.5 against 1.0 gives 1.5; the last visit, 0.1 against 0.15, decides.
        {"the last visit decides", widthFor(0.150), widthFor(0.100), 8, 0.150, 1000},
        {"width 0.008 at S1: only the visit from S2", 0.008, widthFor(0.111), 4, 0.111},
        {"no distance between the stations", 0.2, 0.25, 8, 0, 0},
    };
    for (const Case& c : cases) {
        Pair p;
        p.w1 = c.w1;
        p.w2 = c.w2;
        p.z1 = p.z2 = 50; // cot = 1: the board height is the radius
        p.c12 = c.Rm == 0 ? 0 : 100;
        p.c21 = c.c21;
        auto lines = run(pairFile(p), true);
        std::size_t triangleLines = 0;
        for (const auto& l : lines)
            triangleLines += l.rfind("Punkt", 0) == 0 || l.find("korrektur") != std::string::npos;
        EXPECT_EQ(triangleLines, c.lines) << c.what;
        EXPECT_NEAR(tafel(0, 0), c.Rm, 1e-9) << c.what;
        EXPECT_NEAR(tafel(kS2, 1), c.Rm, 1e-9) << c.what;
        if (c.lines == 4) {
            EXPECT_EQ(lines[1].substr(0, 10), "Punkt A S1") << c.what;
        }
        std::filesystem::remove(dir.path("M.KNH"));
    }
}

// Triangles with different angles at the two stations: a radius taken with the other
// station's distance to the knob comes out wrong. The knob is placed by coordinates and the
// widths follow from its true radius and distances, so no side is found as the code finds it.
TEST_F(Knob, AsymmetricTrianglesGiveTheTrueRadius) {
    const double trueRadius = 0.120;
    const double baseline = 100; // S1 at (0, 0), S2 at (100, 0)
    struct Case {
        double atS1, atS2; // angles between the other station and the knob, gon
    } cases[] = {{30, 60}, {60, 30}, {15, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atS1 << "/" << c.atS2 << " gon");
        const double t1 = std::tan(c.atS1 / kRhoTest), t2 = std::tan(c.atS2 / kRhoTest);
        const double knobX = baseline * t2 / (t1 + t2), knobY = knobX * t1;
        const double fromS1 = std::hypot(knobX, knobY);
        const double fromS2 = std::hypot(baseline - knobX, knobY);
        auto widthAt = [&](double distance) {
            return 2 * kRhoTest * std::asin(trueRadius / distance);
        };
        // S1 sees S2 at 0 and the knob counter-clockwise; S2 sees S1 at 100 and the knob
        // clockwise from it. Zenith 50 gon: cot = 1, the board height is the radius.
        StationSpec s1;
        s1.name = "S1";
        s1.targets = {knobTarget(400 - c.atS1, widthAt(fromS1), 50),
                      sightTarget("S2", 0, baseline)};
        StationSpec s2;
        s2.name = "S2";
        s2.targets = {sightTarget("S1", 100, baseline),
                      knobTarget(100 + c.atS2, widthAt(fromS2), 50)};
        BinBuilder file;
        file.station(s1).station(s2);
        const auto lines = run(file, true);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_NE(lines[3].find("Mittel= 0.120 m"), std::string::npos) << lines[3];
        EXPECT_NE(lines[7].find("Mittel= 0.120 m"), std::string::npos) << lines[7];
        EXPECT_NEAR(tafel(0, 0), trueRadius, 1e-9);
        EXPECT_NEAR(tafel(kS2, 1), trueRadius, 1e-9);
        std::filesystem::remove(dir.path("M.KNH"));
    }
}

TEST_F(Knob, BoardHeightIsRadiusTimesCotangent) {
    const double side = 100 * std::sin(50 / kRhoTest);
    Pair p;
    p.w1 = 2 * kRhoTest * std::asin(0.100 / side);
    p.w2 = 2 * kRhoTest * std::asin(0.150 / side);
    p.c21 = 100; // Rm = 0.150
    auto lines = run(pairFile(p), true);
    EXPECT_EQ(lines.back(), latin("he in S1               T   0.005"));
    EXPECT_NEAR(tafel(0, 0), 0.0047139399065026545, 1e-12); // 0.150 cot(98 gon)
    EXPECT_EQ(tafel(kS2, 1), 0.0);                          // 101 gon
}

TEST_F(Knob, OneSidedObservationGivesNoTriangleAndZeroBoardHeights) {
    Pair p;
    p.s2SeesS1 = false;
    auto lines = run(pairFile(p), true);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(tafel(0, 0), 0.0); // Rm stays 0, confirmed: written as 0
    EXPECT_EQ(protocol(), "KALOVIRAEdit Ver.  2.02\r\n");
}

TEST_F(Knob, StationsInLineWithTheKnobStopBeforeAnything) {
    // S1 sees S2 at 0 and the knob at 100; S2 sees S1 at 300 and the knob at 200: g = 0.
    StationSpec s1;
    s1.name = "S1";
    s1.targets = {knobTarget(100, 0.25, 98), sightTarget("S2", 0, 100)}; // widths exact in binary

    StationSpec s2;
    s2.name = "S2";
    s2.targets = {knobTarget(200, 0.5, 98), sightTarget("S1", 300, 100)};
    BinBuilder file;
    file.station(s1).station(s2);
    try {
        run(file, true);
        FAIL() << "no error";
    } catch (const KaloviraError& e) {
        EXPECT_STREQ(e.what(), msg::DivisionByZero);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(kaltest::readFile(path), file.bytes());
    EXPECT_FALSE(std::filesystem::exists(dir.path("M.KNH")));
}

TEST_F(Knob, KnobTwiceInOneBlockGetsBothHeights) {
    StationSpec s1;
    s1.name = "S1";
    s1.targets = {knobTarget(350, 0.2, 98), sightTarget("S2", 0, 100), knobTarget(350, 0.2, 98)};
    StationSpec s2;
    s2.name = "S2";
    s2.targets = {sightTarget("S1", 100, 100), knobTarget(150, 0.2, 98)};
    BinBuilder file;
    file.station(s1).station(s2);
    auto lines = run(file, true);
    ASSERT_GT(tafel(0, 0), 0.0);
    EXPECT_EQ(tafel(0, 2), tafel(0, 0));
    std::vector<std::string> heights;
    for (const auto& l : lines)
        if (l.rfind(latin("he in "), 0) == 0) heights.push_back(l.substr(0, 15));
    EXPECT_EQ(heights,
              (std::vector<std::string>{latin("he in S1"), latin("he in S1"), latin("he in S2")}));
}

TEST_F(Knob, ObservedStationNamesEndAtTheirZeroByte) {
    // Leftover bytes after a target name's end do not hide the observation of S2.
    Pair p;
    BinBuilder plain = pairFile(p);
    StationSpec s1;
    s1.name = "S1";
    s1.targets = {knobTarget(350, p.w1, p.z1), sightTarget(std::string("S2\0xy", 5), 0, p.c12)};
    StationSpec s2;
    s2.name = "S2";
    s2.version = 201999;
    s2.targets = {sightTarget("S1", 100, p.c21), knobTarget(150, p.w2, p.z2)};
    BinBuilder leftovers;
    leftovers.station(s1).station(s2);
    auto expected = run(plain, false);
    EXPECT_EQ(run(leftovers, false), expected);
}

TEST(KnobIndex, WidthsAndWhoEnters) {
    struct Case {
        double hz1, hz2;
        bool enters;
        double width;
    } cases[] = {
        {120.0, 320.035, true, 0.035},
        {320.0, 120.035, true, 0.035},
        {120.0, 320.003, false, 0.003},
        {120.0, 320.005, false, 0.005},
        {std::numeric_limits<double>::quiet_NaN(), 320.035, false, 0},
        {120.0, std::numeric_limits<double>::infinity(), false, 0},
    };
    kaltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "faces " << c.hz1 << " " << c.hz2);
        TargetSpec k;
        k.name = "K";
        k.hz1 = c.hz1;
        k.hz2 = c.hz2;
        k.zd1 = 98;
        k.zd2 = 302;
        StationSpec s;
        s.name = "S1";
        s.targets = {k};
        std::string path = dir.write("I.BIN", BinBuilder().station(s).bytes());
        IndexList index;
        BuildPIndex(path, index);
        ByteFile f(path);
        KnobBlock blk;
        KnobSightings sightings;
        auto idx = BaueKnopfindex(f, index, "K", blk, sightings);
        ASSERT_EQ(idx.size(), c.enters ? 1u : 0u);
        if (std::isfinite(c.hz1) && std::isfinite(c.hz2)) {
            EXPECT_NEAR(knobWidth(c.hz1, c.hz2), c.width, 1e-9);
        }
        if (c.enters) {
            EXPECT_NEAR(idx[0].DeltaKn, c.width, 1e-9);
            EXPECT_EQ(idx[0].ZPKnopf, 1);
            EXPECT_EQ(idx[0].SPNR, "S1");
        }
    }
}

TEST_F(Knob, ListingOfStationsOccupiedOftenIsCutButTheRadiusIsKept) {
    // P and Q occupied 120 times each, every occupation seeing the knob and the other station:
    // 2 * 120 * 120 triangles of four lines, far more than the listing keeps.
    StationSpec p;
    p.name = "P";
    p.targets = {knobTarget(350, 0.2, 98), sightTarget("Q", 0, 100)};
    StationSpec q;
    q.name = "Q";
    q.targets = {sightTarget("P", 100, 100), knobTarget(150, 0.2, 98)};
    BinBuilder file;
    for (int k = 0; k < 120; ++k)
        file.station(p).station(q);
    const std::uint64_t total = 2 * 120 * 120 * 4 + 240; // and a board height per station

    auto lines = run(file, true);
    ASSERT_EQ(lines.size(), kKnobListingLimit + 1);
    EXPECT_EQ(lines.back(),
              "... und " + std::to_string(total - kKnobListingLimit) + " weitere Zeilen");
    EXPECT_EQ(lines[0], latin("henkorrektur in K"));
    EXPECT_EQ(lines[3], "Punkt C K                c  100.000 m Gamma 100.0000 gon Mittel= 0.111 m");
    // The radius of every triangle, the last included, gives the heights written.
    const double T = 0.2 / 2 / kRhoTest * 70.711 / std::tan(98 / kRhoTest);
    EXPECT_NEAR(tafel(0, 0), T, 1e-4);
    EXPECT_GT(tafel(0, 0), 0.003);
}

TEST_F(Knob, FailedWriteLeavesFileAndProtocolAsBefore) {
    BinBuilder file = pairFile({});
    int writes = 0;
    setFileFaultHook([&](FileOp op) { return op == FileOp::Write && ++writes == 2 ? ENOSPC : 0; });
    EXPECT_THROW(run(file, true), KaloviraError);
    setFileFaultHook({});
    EXPECT_GE(writes, 2);
    EXPECT_EQ(kaltest::readFile(path), file.bytes());
    EXPECT_FALSE(std::filesystem::exists(dir.path("M.KNH")));
}

namespace {

// Board heights and protocol section are one change: whichever call fails from then on (a
// crash), after the next access both files are as before or both as after.
TEST_F(Knob, HeightsAndProtocolStandOrFallTogether) {
    const BinBuilder file = pairFile({});
    path = dir.write("M.BIN", file.bytes());
    const std::string protocolBefore = "earlier run\r\n";
    dir.write("M.KNH", protocolBefore);
    again(true);
    const std::string binAfter = kaltest::readFile(path);
    const std::string protocolAfter = protocol();
    ASSERT_NE(binAfter, file.bytes());
    ASSERT_NE(protocolAfter, protocolBefore);
    int crashes = 0;
    for (int k = 1; k < 100; ++k) {
        dir.write("M.BIN", file.bytes());
        dir.write("M.KNH", protocolBefore);
        int calls = 0;
        setFileFaultHook([&](FileOp) { return ++calls >= k ? EIO : 0; });
        bool failed = false;
        try {
            again(true);
        } catch (const KaloviraError&) {
            failed = true;
        }
        setFileFaultHook({});
        if (!failed) break;
        ++crashes;
        recoverInterruptedChange(path);
        const bool before = kaltest::readFile(path) == file.bytes();
        EXPECT_TRUE(before || kaltest::readFile(path) == binAfter) << "call " << k;
        EXPECT_EQ(protocol(), before ? protocolBefore : protocolAfter) << "call " << k;
    }
    EXPECT_GT(crashes, 5);
}

// A protocol that cannot be written, or that would be the measurement file itself, stops the
// run before any height is written.
TEST_F(Knob, ProtocolProblemsStopBeforeAnyHeight) {
    const BinBuilder file = pairFile({});
    struct Case {
        const char* binName;
        const char* protocolName;
        bool protocolIsFolder;
        const char* message;
    } cases[] = {
        {"M.BIN", "M.KNH", true, "Dateizugriff verweigert"},
        {"X.KNH", "X.KNH", false, "Messdatei selbst"},
        {"AB", "KNH", true, "Dateizugriff verweigert"}, // a short name's protocol stays beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binName);
        kaltest::TempDir here;
        path = here.write(c.binName, file.bytes());
        if (c.protocolIsFolder) std::filesystem::create_directory(here.path(c.protocolName));
        try {
            again(true);
            ADD_FAILURE() << "went ahead";
        } catch (const KaloviraError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(kaltest::readFile(path), file.bytes());
        EXPECT_FALSE(std::filesystem::exists(here.path(std::string(c.binName) + ".journal")));
    }
}

// The listing is computed without holding the file; if another program changes it while the
// user reads the listing, the heights are not written into the changed file.
TEST_F(Knob, FileChangedWhileAskingIsNotWritten) {
    const BinBuilder file = pairFile({});
    path = dir.write("M.BIN", file.bytes());
    IndexList index;
    BuildPIndex(path, index);
    const std::string other = kaltest::fileOf({kaltest::simpleStation("Z", 1)});
    EXPECT_THROW(Knopftafelhoehe(path, index, "K", 202,
                                 [&](const std::vector<std::string>&) {
                                     dir.write("M.BIN", other);
                                     return true;
                                 }),
                 KaloviraError);
    EXPECT_EQ(kaltest::readFile(path), other);
    EXPECT_FALSE(std::filesystem::exists(dir.path("M.KNH")));
}

} // namespace
