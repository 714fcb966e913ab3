// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/observed_network.h"

#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "io/error.h"
#include "measurement/records.h"
#include "network/face_corrections.h"
#include "network/network_computation.h"
#include "support/fixtures.h"
#include "survey_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kaltest;

namespace {

// One row of the table behind TargetGeometry. The spec becomes a measurement record, passes
// through the face means and corrections, and the reduced target is compared with the three
// numbers here. A NaN expectation is a claim of its own: the reduction must yield no value, not
// merely any value.
struct TargetCase {
    const char* name;
    TargetSpec spec;
    double direction, distance, heightDifference; // NaN: none
};

kal::TZielpunkt recordOf(const TargetSpec& s) {
    kal::TZielpunkt t;
    kal::setFieldText(t.sNr, s.name);
    t.dTafel = s.tafel;
    t.dHz1 = s.hz1;
    t.dHz2 = s.hz2;
    t.dStrecke = s.strecke;
    t.dDH = s.dh;
    t.dZD1 = s.zd1;
    t.dZD2 = s.zd2;
    t.dDist = s.dist;
    t.dExz = s.exz;
    kal::setFieldText(t.sBem, s.bem);
    return t;
}

// The rows write -1 for a circle face that was not read and 0 for a missing zenith distance or
// length. The board height is fixed at 1.2, so with the telescope at 1.5 a slope of 100 at 90 gon
// gives 15.643447 + 1.5 - 1.2 = 15.943447 as height difference.
TargetSpec spec(double hz1, double hz2, double zd1, double zd2, double dist, double strecke = 0,
                double dh = 0, double exz = 0) {
    TargetSpec t;
    t.name = "P";
    t.tafel = 1.2;
    t.hz1 = hz1;
    t.hz2 = hz2;
    t.zd1 = zd1;
    t.zd2 = zd2;
    t.dist = dist;
    t.strecke = strecke;
    t.dh = dh;
    t.exz = exz;
    return t;
}

const double None = NAN;
// sin(90 gon) = 0.98768834, cos(90 gon) = 0.15643447; telescope 1.5, board 1.2.
const TargetCase kTargets[] = {
    {"BothFaces", spec(10, 210.002, 90, 310, 100), 10.001, 98.768834, 15.943447},
    {"FaceTwoOnlyTurnedToFaceOne", spec(-1, 350, 0, 310, 100), 150, 98.768834, 15.943447},
    {"FaceTwoOnlyAcrossZero", spec(-1, 150, 0, 0, 0, 25), 350, 25, None},
    {"EccentricityAdded", spec(10, -1, 90, 0, 100, 0, 0, 0.25), 10, 99.018834, 15.943447},
    // As the BEB export: the slope and zenith distances give it, whatever is stored.
    {"StoredHeightDifferenceGivesWayToTheSlope", spec(10, -1, 90, 0, 100, 0, -2.5), 10, 98.768834,
     15.943447},
    {"StoredHeightDifferenceWithoutSlope", spec(10, -1, 90, 0, 0, 50, -2.5), 10, 50, -2.5},
    {"HorizontalDistanceWithoutSlope", spec(10, -1, 0, 0, 0, 42, 1.5), 10, 42, 1.5},
    {"SlopeWithoutZenithFallsBack", spec(10, -1, 0, 0, 100, 42), 10, 42, None},
    {"NothingButAName", spec(-1, -1, 0, 0, 0), None, None, None},
    {"DistanceNoInstrumentMeasures", spec(10, -1, 0, 0, 0, 2e5, 1e5), 10, None, None},
    {"DamagedNumbersIgnored",
     spec(std::numeric_limits<double>::infinity(), -1, NAN, 0, NAN, NAN, NAN), None, None, None},
};

// GoogleTest finds this overload by the argument's type and prints the case name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class TargetGeometry : public ::testing::TestWithParam<TargetCase> {};

void expectValue(double got, double want, const char* what) {
    // NaN compares unequal even to itself, so EXPECT_NEAR could never pass for an expected NaN and
    // the absence of a value needs its own branch.
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what << " " << got;
    else
        EXPECT_NEAR(got, want, 1e-6) << what;
}

TEST_P(TargetGeometry, ReducedAsTheGeometryUsesIt) {
    const TargetCase& c = GetParam();
    kal::TStandpunkt ps;
    ps.dFernrohr = 1.5;
    ps.iZiele = 1;
    kal::TZielpunkte pz{};
    pz[0] = recordOf(c.spec);
    // The calls run in this order for every row: the means over the two faces first, then the
    // corrections from the same set-up, then the reduction that takes both. For BothFaces, 210.002
    // turned by 200 is 10.002, and its mean with 10 is the expected 10.001.
    kal::faceMeans(ps, pz);
    kal::ObservedTarget t;
    ASSERT_TRUE(kal::observedTarget(ps, pz[0], kal::faceCorrections(ps, pz), t));
    expectValue(t.direction, c.direction, "direction");
    expectValue(t.distance, c.distance, "distance");
    expectValue(t.heightDifference, c.heightDifference, "height difference");
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Targets, TargetGeometry, ::testing::ValuesIn(kTargets),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(ObservedNetwork, SlopeDistanceOfAnotherLineOfSight) {
    // Distance meter and reflector 0.17 m below the telescope-to-board line at the target end:
    // at 99.5 gon the slope runs 1.3 mm longer along the same horizontal distance.
    const double s = 123.4567, z = 99.5, offset = -0.17;
    // Dividing the result by the sine gives the slope along the 99.5 gon line. The offset adds
    // 0.17 * cos(99.5 gon) = 1.34 mm, and its square term 0.17² / (2 * 123.4567) takes back 0.12
    // mm: 123.4567 becomes 123.4579. The tolerance of 0.05 mm is tight enough to notice if the
    // square term were dropped.
    const double h = kal::horizontalOfSlope(s, z, offset);
    EXPECT_NEAR(h / std::sin(z / kal::kRho), 123.4579, 5e-5);
    EXPECT_NEAR(kal::horizontalOfSlope(s, z, 0), s * std::sin(z / kal::kRho), 1e-12);
    // An offset longer than the distance itself is no geometry.
    EXPECT_TRUE(std::isnan(kal::horizontalOfSlope(1, 100, 2)));
}

TEST(ObservedNetwork, SingleFaceReadingsCorrectedByTheSetUpsErrors) {
    // Collimation 2 mgon and index error 1.5 mgon, in both faces of two targets; C is read
    // in face I only, D in face II only.
    const InstrumentErrors errors{0.0015, 0.002};
    TruePoints truth = {{"S", {0, 0, 100}},
                        {"A", {100, 0, 101}},
                        {"B", {0, 120, 99}},
                        {"C", {-80, -60, 100}},
                        {"D", {50, -90, 102}}};
    SurveySimulator sim(truth, 1, 1e-12, 1e-12, errors);
    const auto file = sim.file({{"S",
                                 20,
                                 {{"A", Sighting::BothFaces},
                                  {"B", Sighting::BothFaces},
                                  {"C", Sighting::FaceOneOnly},
                                  {"D", Sighting::FaceTwoOnly}}}});
    TempDir dir;
    const auto net = kal::readObservedNetwork(dir.write("F.BIN", file));
    ASSERT_EQ(net.targets.size(), 4u);
    for (const kal::ObservedTarget& t : net.targets) {
        const TruePoint& p = truth.at(net.names[t.point]);
        // S lies at the origin, so a target's coordinates are already the differences. The circle
        // is turned by 20 gon: A, due north, has bearing 0 and must read 380 after wrapping.
        const double bearing = wrapGon(toGon(std::atan2(p.y, p.x)) - 20);
        // The angle is counted from the vertical, hence horizontal distance first and rise second.
        // 1.3 is the target height and 101.55 the station height of 100 plus the instrument's
        // 1.55. For A the rise is 0.75 m over 100 m, giving about 99.5225 gon.
        const double zenith = toGon(std::atan2(std::hypot(p.y, p.x), p.h + 1.3 - 101.55));
        SCOPED_TRACE(net.names[t.point]);
        EXPECT_NEAR(t.direction, bearing, 1e-9);
        EXPECT_NEAR(t.zenith, zenith, 1e-9);
        // This must hold for C and D too, although each was read in one face: the errors shown by
        // A and B correct them.
        EXPECT_FALSE(t.directionOneFace || t.zenithOneFace);
    }
}

TEST(ObservedNetwork, SunPointingsAreNoPoints) {
    StationSpec sun;
    sun.name = "A";
    // The station's own remark also holds SONNE, yet KIRCHE must stay a target: the remark on each
    // pointing decides, not the one on the block.
    sun.bem = "SONNENAZIMUT";
    sun.targets = {sightTarget("KIRCHE", 12.3456, 80), sightTarget("S1L", 150, 0),
                   sightTarget("S2R", 152, 0)};
    sun.targets[1].bem = sun.targets[2].bem = "SONNE";
    sun.targets[1].zd1 = 14.0512;
    StationSpec other = simpleStation("B", 0);
    other.targets = {sightTarget("A", 0, 80), sightTarget("X", 100, 10)};
    other.targets[1].bem = "SONNE 2"; // any remark holding SONNE
    TempDir dir;
    const auto net = kal::readObservedNetwork(dir.write("S.BIN", fileOf({sun, other})));
    // Names stand in order of first appearance. S1L, S2R and X get no entry, and A, sighted from
    // B, reuses the one it has as a station.
    EXPECT_EQ(net.names, (std::vector<std::string>{"A", "KIRCHE", "B"}));
    ASSERT_EQ(net.blocks.size(), 2u);
    EXPECT_EQ(net.blocks[0].end - net.blocks[0].first, 1u);
    // Pointings left out still occupy their bytes in the file: a 104-byte block head and three
    // targets of 153 bytes put the second block at 563.
    EXPECT_EQ(net.blocks[1].offset, 104u + 3 * 153u);
}

// The bytes come from a function, so each damaged file is built only when its test runs.
struct DamageCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* message; // contained in the error
};

// Each block is 104 + 2 * 153 = 410 bytes long, which is where the second one starts.
std::string twoStations() {
    return fileOf({simpleStation("A", 2), simpleStation("B", 2)});
}

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, EndWithAClearMessage) {
    TempDir dir;
    const std::string path = dir.write("D.BIN", GetParam().bytes());
    try {
        kal::computeNetwork(path);
        // Reading through without an error is a failure as well. Only KaloviraError is caught
        // below, so an exception of another type also fails the test.
        FAIL() << "no error";
    } catch (const kal::KaloviraError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// CutInTheSecondBlock keeps 460 bytes, the whole first block of 410 and 50 of the second, so the
// cut falls inside that block's head. The message must name the offset of the damaged block, not
// of the cut.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        DamageCase{"CutInTheSecondBlock", [] { return twoStations().substr(0, 104 + 306 + 50); },
                   "Beschädigter Standpunktblock bei Offset 410: Versuch hinter dem Dateiende"},
        DamageCase{"TooManyTargets",
                   [] {
                       StationSpec s = simpleStation("A", 1);
                       // The declared count is set apart from the single target the station has.
                       // The intact block before it takes 104 + 153 = 257 bytes, so the offset in
                       // the message shows that the second block was refused.
                       s.count = 51;
                       return fileOf({simpleStation("B", 1), s});
                   },
                   "bei Offset 257: 51 Zielpunkte angegeben"},
        DamageCase{"VersionOne",
                   [] { return BinBuilder().stationV1(simpleStation("A", 2)).bytes(); },
                   "ist nicht Ver. 2"},
        DamageCase{"VersionOneBlockInside",
                   [] {
                       // The file begins with a valid block, so the older one is met only at
                       // offset 257, unlike VersionOne, where it comes first.
                       return BinBuilder()
                           .station(simpleStation("A", 1))
                           .stationV1(simpleStation("B", 1))
                           .bytes();
                   },
                   "bei Offset 257: Versionswort"}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
