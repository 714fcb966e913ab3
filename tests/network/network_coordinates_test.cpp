// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// The coordinates of simulated networks against their truth: one network for each way the
// coordinates used to go wrong, and networks generated from seeds with planted errors. Every
// point must be right to a centimetre, or marked: uncontrolled or suspect.
#include "network/network_computation.h"

#include "generated_survey.h"
#include "io/error.h"
#include "truth_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace kaltest;
using kal::Network;
using kal::NetworkPoint;
using kal::PointStatus;

namespace {

// Short names for the occupation tables below, which read: station, orientation in gon, then pairs
// of target and kind of sighting. A reading is the true bearing less the orientation, so at
// orientation 150 a bearing of 200 gon is read as 50.
constexpr auto Both = Sighting::BothFaces;
constexpr auto FaceTwo = Sighting::FaceTwoOnly;
constexpr auto DirOnly = Sighting::DirectionOnly;
constexpr auto ZenithOnly = Sighting::ZenithOnly;

// Looks a point up by its exact name; null when the network has no such point. The result points
// into n.points, so it is good only until that network is destroyed or assigned again.
const NetworkPoint* find(const Network& n, const std::string& name) {
    for (const NetworkPoint& p : n.points)
        if (p.name == name) return &p;
    return nullptr;
}

// The observations the adjustment found suspect, as "STATION TARGET KIND".
std::set<std::string> suspectObservations(const Network& n) {
    std::set<std::string> s;
    // Blocks and targets refer to points by index, so the station name takes two steps:
    // observation to block, block to point. A station's occupations share its name, so the same
    // target and kind found suspect in two of them gives one entry.
    for (const kal::NetworkObservation& o : n.observations)
        if (o.suspect)
            s.insert(n.points[n.blocks[o.block].station].name + " " + n.points[o.to].name + " " +
                     kal::kindText(o.kind));
    return s;
}

// The grid points plus a traverse T0 to T7 with side points S0 to S7, given as y, x, height. For i
// = 1, T1 is {1180, 5085, 302.5} and S1 is {1220, 5150, 301}. The extra points are assigned last,
// so one with a name already used replaces that point.
TruePoints truthWith(std::initializer_list<std::pair<const std::string, TruePoint>> extra) {
    TruePoints t = gridTruth();
    for (int i = 0; i < 8; ++i) {
        t["T" + std::to_string(i)] = {1000 + 180.0 * i, 5000 + 60.0 * (i % 2) + 25.0 * i,
                                      300 + 2.5 * i};
        t["S" + std::to_string(i)] = {1000 + 180.0 * i + 40, 5000 + 150.0 * (i % 3), 301};
    }
    for (const auto& e : extra)
        t[e.first] = e.second;
    return t;
}

// A traverse T0..T7: each station sees the one behind, the one ahead and a side point.
std::vector<Occupation> traverse(Sighting kind) {
    // Only the sights ahead and to the side take the given kind; the sight back stays in both
    // faces. T3, for example, has orientation 122 and sees T2, T4 and S3, in that order. T0 has no
    // point behind and T7 none ahead, so these two have two targets instead of three.
    std::vector<Occupation> occ;
    for (int i = 0; i < 8; ++i) {
        Occupation o{"T" + std::to_string(i), 37.0 * i + 11, {}};
        if (i > 0) o.targets.push_back({"T" + std::to_string(i - 1), Both});
        if (i < 7) o.targets.push_back({"T" + std::to_string(i + 1), kind});
        o.targets.push_back({"S" + std::to_string(i), kind});
        occ.push_back(o);
    }
    return occ;
}

// A wrong value planted in target `target` of block `block`.
struct Planted {
    // Index into the list the case's occupations function returns, after all its insertions: a
    // block inserted at the front moves every later index up by one. An index past the end plants
    // nothing and raises no error, so check these when an occupation is added.
    std::size_t block;
    // Index into the targets of that block, counted from 0; surveyFile reads it with at(), so one
    // out of range throws.
    std::size_t target;
    double direction = 0; // gon, both faces
    double distance = 0;  // m
};

// One row of the table of networks. Fields left out take their defaults, and these still check
// something: one part, and no unreached point.
struct NetworkCase {
    const char* name;
    TruePoints truth;
    // Called by surveyFile for each file, so a case can give a plain function or a lambda that
    // changes the list of another one.
    std::function<std::vector<Occupation>()> occupations;
    std::vector<Planted> planted = {};
    // Empty leaves the choice of the origin to computeNetwork.
    std::string origin = {};
    // Compared as a list, so the names must stand in the order the network gives its points.
    std::vector<std::string> unreached = {};
    int parts = 1;
    std::map<std::string, PointStatus> statuses = {};
    // Written as suspectObservations writes them. Further suspect observations do not fail the
    // case.
    std::vector<std::string> suspect = {}; // observations that must be found
    std::vector<std::string> exact = {};   // points right to a centimetre whatever their status
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct, so it must stay in the namespace of NetworkCase.
void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.name;
}

// Simulates the occupations in order and changes the finished readings, so a planted error comes
// on top of the simulated one.
std::string surveyFile(const NetworkCase& c, unsigned seed = 7) {
    SurveySimulator sim(c.truth, seed);
    BinBuilder b;
    const auto occ = c.occupations();
    for (std::size_t i = 0; i < occ.size(); ++i) {
        StationSpec st = sim.station(occ[i]);
        for (const Planted& p : c.planted)
            if (p.block == i) {
                TargetSpec& t = st.targets.at(p.target);
                // A negative direction marks a face that was not read, and a distance of 0 one not
                // measured. Adding to those would turn a missing reading into a real one, so they
                // are skipped. Both faces get the same shift, which keeps the error out of the
                // difference between the faces.
                if (t.hz1 >= 0) t.hz1 += p.direction;
                if (t.hz2 >= 0) t.hz2 += p.direction;
                if (t.dist > 0) t.dist += p.distance;
            }
        b.station(st);
    }
    return b.bytes();
}

class SurveyedNetworks : public ::testing::TestWithParam<NetworkCase> {};

// Checks first what holds for all networks (origin, parts, order of points, no controlled point
// off by more than a centimetre), then what the case itself asks for.
TEST_P(SurveyedNetworks, EveryPointRightOrMarked) {
    const NetworkCase& c = GetParam();
    TempDir dir;
    kal::NetworkOptions options;
    options.origin = c.origin;
    const Network n = kal::computeNetwork(dir.write("NETZ.BIN", surveyFile(c)), options);
    // Must stop the test here, since the origin is read from n.points by index below.
    ASSERT_FALSE(n.points.empty());
    EXPECT_TRUE(n.adjusted);
    EXPECT_EQ(n.parts, c.parts);
    const NetworkPoint& origin = n.points[n.origin];
    if (!c.origin.empty()) {
        EXPECT_EQ(origin.name, c.origin);
    }
    // Exactly zero, with no tolerance: coordinates count from the origin, and adjusting must not
    // move it.
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(origin.x, 0);
    if (origin.height) {
        EXPECT_EQ(*origin.height, 0.0);
    }

    std::vector<std::string> unreached;
    for (const NetworkPoint& p : n.points)
        if (p.determinations == 0) unreached.push_back(p.name);
    EXPECT_EQ(unreached, c.unreached);
    // Unreachable points come last.
    const auto firstUnreached =
        std::find_if(n.points.begin(), n.points.end(),
                     [](const NetworkPoint& p) { return p.determinations == 0; });
    // With every point reached the range is empty and this holds.
    EXPECT_TRUE(std::all_of(firstUnreached, n.points.end(),
                            [](const NetworkPoint& p) { return p.determinations == 0; }));

    const std::vector<PointError> errors = errorsAgainstTruth(n, c.truth);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // points concerned.
    EXPECT_EQ(offButControlled(errors, 0.01), std::vector<std::string>{});
    for (const std::string& name : c.exact) {
        const auto e = std::find_if(errors.begin(), errors.end(),
                                    [&](const PointError& x) { return x.name == name; });
        // Stops before e is read; a point missing from the errors would otherwise be read past the
        // end.
        ASSERT_NE(e, errors.end()) << name;
        EXPECT_LT(e->plane, 0.01) << name;
    }
    for (const auto& [name, status] : c.statuses) {
        const NetworkPoint* p = find(n, name);
        ASSERT_NE(p, nullptr) << name;
        // Compared as text so that a failure shows the two words, with the reasons beside them.
        EXPECT_EQ(kal::statusText(p->status), std::string(kal::statusText(status)))
            << name << ": " << kal::reasonText(p->reasons);
    }
    const std::set<std::string> found = suspectObservations(n);
    for (const std::string& s : c.suspect)
        EXPECT_TRUE(found.count(s)) << s;
}

INSTANTIATE_TEST_SUITE_P(
    Networks, SurveyedNetworks,
    ::testing::Values(
        NetworkCase{.name = "Traverse",
                    .truth = truthWith({}),
                    .occupations = [] { return traverse(Both); }},
        NetworkCase{.name = "TraverseReadInFaceTwo",
                    .truth = truthWith({}),
                    .occupations = [] { return traverse(FaceTwo); }},
        NetworkCase{.name = "RepeatedOccupations",
                    .truth = truthWith({}),
                    .occupations = repeatedOccupations,
                    .statuses = {{"A", PointStatus::Controlled}, {"P3", PointStatus::Controlled}}},
        NetworkCase{
            .name = "FreeStationOnThreePoints",
            .truth = truthWith({}),
            .occupations =
                [] {
                    auto occ = repeatedOccupations();
                    // Nobody sights F; it sees three known points around it and a new one.
                    occ.insert(
                        occ.begin() + 1,
                        Occupation{"F", 55, {{"C", Both}, {"B", Both}, {"Q", Both}, {"P2", Both}}});
                    return occ;
                },
            .statuses = {{"F", PointStatus::Controlled}, {"Q", PointStatus::Uncontrolled}}},
        NetworkCase{.name = "SeparatePart",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // This insertion moves the other blocks up by one, so occ[1] below is
                            // the first of the repeated occupations.
                            occ.insert(occ.begin(), Occupation{"U1", 10, {{"U2", Both}}});
                            occ.push_back({"U2", 20, {{"U3", Both}}});
                            // Seen by direction only from a single station: no point.
                            occ[1].targets.push_back({"R", DirOnly});
                            return occ;
                        },
                    // U2's block has nothing to be oriented by: U3 lies at a known distance
                    // from U2, but in no known direction.
                    .unreached = {"R", "U3"},
                    .parts = 2},
        // The causes the coordinates used to go wrong by, one network each.
        NetworkCase{.name = "OriginWithoutPolarObservation",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // The first block of the file has zenith distances only: no distance
                            // or direction from which to place another point. A start from it
                            // would leave the network unplaced.
                            occ.insert(occ.begin(),
                                       Occupation{"A", 0, {{"B", ZenithOnly}, {"P1", ZenithOnly}}});
                            return occ;
                        },
                    .statuses = {{"P5", PointStatus::Controlled}}},
        NetworkCase{.name = "NamedOriginWithoutPolarObservation",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // Here the origin is named, so its block has to be chosen among those
                            // of C, and the first of them cannot place anything.
                            occ.insert(occ.begin(),
                                       Occupation{"C", 0, {{"B", ZenithOnly}, {"P1", ZenithOnly}}});
                            return occ;
                        },
                    .origin = "C"},
        NetworkCase{.name = "ReoccupationWithGrossErrorsFirstInTheFile",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // Three of six sights are planted wrong: C by 0.08 gon, P4 by 0.3 m
                            // and D by 0.05 gon, at target indices 1, 3 and 4. A, P2 and P1 stay
                            // right, and B must still come out within a centimetre.
                            occ.insert(occ.begin(), Occupation{"B",
                                                               77,
                                                               {{"A", Both},
                                                                {"C", Both},
                                                                {"P2", Both},
                                                                {"P4", Both},
                                                                {"D", Both},
                                                                {"P1", Both}}});
                            return occ;
                        },
                    .planted = {{0, 1, 0.08, 0}, {0, 3, 0, 0.3}, {0, 4, 0.05, 0}},
                    .suspect = {"B C Richtung", "B P4 Strecke", "B D Richtung"},
                    .exact = {"B"}},
        NetworkCase{
            .name = "ShortSightWithAWrongDirectionAmongFarOnes",
            .truth = truthWith({{"N", {458, 389, 15.2}}}),
            .occupations =
                [] {
                    auto occ = repeatedOccupations();
                    occ[2].targets.push_back({"N", Both});
                    // The sight to N is 0.033 gon wrong. That is about 5 mm across at 10 m but 5
                    // cm at 100 m, so an orientation that followed N would carry Q off. Q hangs on
                    // this block alone: no check, hence uncontrolled, yet it must be right.
                    occ.push_back(
                        {"C",
                         210,
                         {{"N", Both}, {"A", Both}, {"B", Both}, {"D", Both}, {"Q", Both}}});
                    return occ;
                },
            .planted = {{7, 0, 0.033, 0}},
            .statuses = {{"Q", PointStatus::Uncontrolled}},
            .exact = {"Q"}},
        NetworkCase{
            .name = "FreeStationOnTwoPoints",
            .truth = truthWith({}),
            .occupations =
                [] {
                    auto occ = repeatedOccupations();
                    // Two points give two directions and two distances for three unknowns in plane
                    // (y, x and orientation). The one left over can show a contradiction but not
                    // which reading causes it, so F and Q stay uncontrolled.
                    occ.push_back({"F", 55, {{"C", Both}, {"P2", Both}, {"Q", Both}}});
                    return occ;
                },
            .statuses = {{"F", PointStatus::Uncontrolled}, {"Q", PointStatus::Uncontrolled}}},
        NetworkCase{.name = "FreeStationOnTwoPointsThatContradict",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // The same free station, with the distance to P2, target 1, made 0.5 m
                            // too long. The two points then no longer fit their known distance
                            // from each other.
                            occ.push_back({"F", 55, {{"C", Both}, {"P2", Both}, {"Q", Both}}});
                            return occ;
                        },
                    .planted = {{7, 1, 0, 0.5}},
                    // No fit joins F to the rest: a part of its own.
                    .parts = 2},
        NetworkCase{.name = "NarrowIntersection",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // R from A and P1 crosses at two degrees; from B well.
                            occ[0].targets.push_back({"R", DirOnly});
                            // At two degrees, an error across one ray grows along it by 1 / sin
                            // 2°, about 29 times: 1 mm becomes 3 cm. The sight to A, besides R,
                            // ties P1's directions to the rest.
                            occ.push_back({"P1", 30, {{"A", Both}, {"R", DirOnly}, {"P2", Both}}});
                            occ[1].targets.push_back({"R", DirOnly});
                            occ[2].targets.push_back({"R", DirOnly});
                            return occ;
                        },
                    .exact = {"R"}},
        NetworkCase{.name = "GrossErrorAsTheOnlyDetermination",
                    .truth = truthWith({}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // Q's only distance is 0.4 m wrong and nothing contradicts it. The
                            // error cannot be found, so the test asks only that Q is not called
                            // controlled.
                            occ[2].targets.push_back({"Q", Both});
                            return occ;
                        },
                    .planted = {{2, 4, 0, 0.4}},
                    .statuses = {{"Q", PointStatus::Uncontrolled}}},
        NetworkCase{.name = "TwoPartsJoined",
                    .truth = truthWith({{"G", {700, -150, 9}},
                                        {"H", {850, 100, 12}},
                                        {"X1", {800, -300, 10}},
                                        {"X2", {1000, 200, 11}}}),
                    .occupations =
                        [] {
                            auto occ = repeatedOccupations();
                            // G and H each see one point of the rest: no free station, but
                            // together they share two.
                            occ.push_back({"G", 20, {{"P4", Both}, {"H", Both}, {"X1", Both}}});
                            // G and H see each other and so form one figure, tied to the rest at
                            // P4 and B. Shift and rotation are three unknowns against four plane
                            // coordinates, which leaves a single check.
                            occ.push_back({"H", 300, {{"B", Both}, {"G", Both}, {"X2", Both}}});
                            return occ;
                        },
                    // Two shared points give a check, but a weak one.
                    .statuses = {{"G", PointStatus::Uncontrolled},
                                 {"X1", PointStatus::Uncontrolled},
                                 {"P4", PointStatus::Controlled}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(NetworkCoordinates, NamedOriginAndTheLargestPartWithoutOne) {
    TruePoints truth = gridTruth();
    // With errors of 1e-12 the readings are practically exact, so the tolerances below test the
    // computation, not the noise.
    SurveySimulator sim(truth, 3, 1e-12, 1e-12);
    auto occ = repeatedOccupations();
    // A small part of its own at the front of the file: simply taking the first block would make
    // U1 the origin.
    occ.insert(occ.begin(), Occupation{"U1", 10, {{"U2", Both}, {"U3", Both}}});
    TempDir dir;
    const std::string path = dir.write("NETZ.BIN", sim.file(occ));

    // Without a name: in the largest part, the block with the most polar observations (the
    // first A block of four, before B's); its readings count as bearings.
    Network n = kal::computeNetwork(path);
    EXPECT_EQ(n.points[n.origin].name, "A");
    // Points start with the origin, not with the first station of the file.
    EXPECT_EQ(n.origin, 0u);
    const NetworkPoint* b = find(n, "B");
    const TruePoint &ta = truth.at("A"), &tb = truth.at("B");
    // Plain differences of the true coordinates, without a rotation, because A's readings were
    // simulated as true bearings.
    EXPECT_NEAR(b->y, tb.y - ta.y, 0.001);
    EXPECT_NEAR(b->x, tb.x - ta.x, 0.001);
    EXPECT_NEAR(*b->height, tb.h - ta.h, 0.001);
    EXPECT_EQ(find(n, "U1")->part, 2);
    ASSERT_EQ(n.blocks.size(), occ.size());
    EXPECT_TRUE(n.blocks[0].placed); // U1's, in its own part
    EXPECT_EQ(n.blocks[1].offset, 104u + 2 * 153u);
    // A's block sets the direction of the whole network, so its orientation is held tighter than
    // B's, which results from the readings.
    EXPECT_NEAR(n.blocks[1].orientation, 0, 1e-9);
    EXPECT_NEAR(n.blocks[2].orientation, 150, 1e-6); // B's readings: bearings less 150 gon
    std::vector<std::string> fromA;
    for (const kal::NetworkRay& r : n.rays)
        if (r.block == 1) fromA.push_back(n.points[r.to].name);
    // Compared as a list: rays keep the order in which the block sighted its targets.
    EXPECT_EQ(fromA, (std::vector<std::string>{"B", "P1", "P4", "D"}));

    kal::NetworkOptions options;
    options.origin = "U1";
    // Replaces the points of the first run, so b must not be used from here on; each point is
    // looked up again.
    n = kal::computeNetwork(path, options);
    EXPECT_EQ(n.points[n.origin].name, "U1");
    EXPECT_EQ(find(n, "U2")->determinations, 1);
    EXPECT_EQ(find(n, "U2")->part, 1);
    // U1's readings are the bearings less 10 gon, and they count as bearings here.
    const TruePoint &u1 = truth.at("U1"), &u2 = truth.at("U2");
    // The bearing runs from the x axis towards y, hence atan2(dy, dx), with sine for y and cosine
    // for x below. 10 gon are 10 * pi / 200, about 0.157 rad.
    const double turned = std::atan2(u2.y - u1.y, u2.x - u1.x) - 10 * M_PI / 200;
    const double d = std::hypot(u2.y - u1.y, u2.x - u1.x);
    EXPECT_NEAR(find(n, "U2")->y, d * std::sin(turned), 0.001);
    EXPECT_NEAR(find(n, "U2")->x, d * std::cos(turned), 0.001);
    // The part with the origin is number 1, so A and U1 have changed places since the first run.
    EXPECT_EQ(find(n, "A")->part, 2);

    options.origin = "P1"; // a target, never a station
    try {
        kal::computeNetwork(path, options);
        // FAIL records the failure and returns rather than throwing, so the catch below cannot
        // swallow it.
        FAIL() << "no error";
    } catch (const kal::KaloviraError& e) {
        // The whole German text is compared, so a change of wording must be made here too.
        EXPECT_STREQ(e.what(), "Standpunkt P1 kommt in der Datei nicht vor");
    }
}

TEST(NetworkCoordinates, GrossErrorInARepeatedOccupationIsFoundAndLeftOut) {
    TruePoints truth = gridTruth();
    SurveySimulator sim(truth);
    auto occ = repeatedOccupations();
    occ.push_back({"D", 250, {{"A", Both}, {"C", Both}, {"P3", Both}, {"P5", Both}}});
    BinBuilder b;
    for (std::size_t i = 0; i < occ.size(); ++i) {
        StationSpec st = sim.station(occ[i]);
        // Only the last block, the second set-up on D, is changed; target 3 in its list is P5.
        if (i + 1 == occ.size()) st.targets[3].dist += 0.5; // P5 from the second D
        b.station(st);
    }
    TempDir dir;
    const Network n = kal::computeNetwork(dir.write("NETZ.BIN", b.bytes()));
    const NetworkPoint* p5 = find(n, "P5");
    ASSERT_NE(p5, nullptr);
    // The wrong determination still counts here and in the spread, although the adjustment leaves
    // its distance out.
    EXPECT_EQ(p5->determinations, 3);
    EXPECT_GT(p5->spread, 0.25);
    EXPECT_EQ(p5->status, PointStatus::Suspect);
    // The whole set is compared, so a good observation blamed along with the wrong one fails the
    // test.
    EXPECT_EQ(suspectObservations(n), (std::set<std::string>{"D P5 Strecke"}));
    // The adjusted P5 holds to the other two determinations.
    const auto errors = errorsAgainstTruth(n, truth);
    for (const PointError& e : errors)
        EXPECT_LT(e.plane, 0.01) << e.name;
}

// Surveys generated from seeds, with their planted errors: whatever goes wrong, no point more
// than 5 cm off is left marked controlled, and every point the observations reach is placed.
TEST(NetworkCoordinates, GeneratedSurveysLeaveNoPointFarOffUnmarked) {
    TempDir dir;
    // The standard fixes the numbers of mt19937 but not those of uniform_real_distribution or
    // shuffle. A seed can therefore give another survey with another standard library, and one
    // that fails there may pass here.
    for (unsigned seed = 1; seed <= 48; ++seed) {
        const GeneratedSurvey g = generatedSurvey(seed);
        std::string planted;
        for (const std::string& p : g.planted)
            planted += p + "; ";
        // Names the seed and its planted errors in every failure below, enough to generate the
        // survey again.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", planted: " + planted);
        const Network n = kal::computeNetwork(dir.write("G.BIN", g.file));
        EXPECT_TRUE(n.adjusted);
        // Detail points without a polar sight get one from their nearest station in the generator,
        // so only the knob target depends on directions alone.
        for (const NetworkPoint& p : n.points)
            if (p.determinations == 0) {
                // A knob target seen from stations too nearly in line may stay unplaced.
                EXPECT_EQ(p.name, "KN");
            }
        // Wider than the centimetre above because small planted errors can pass unnoticed: 0.02
        // gon, the least planted in a direction, moves a point 100 m away by about 3 cm.
        EXPECT_EQ(offButControlled(errorsAgainstTruth(n, g.truth), 0.05),
                  std::vector<std::string>{});
    }
}

} // namespace
