/*
 * Checks the computation of approximate coordinates against simulated surveys whose true points
 * are known. A list of occupations, each a station with its orientation and the targets it sights,
 * goes through the simulator into a measurement file, and the network computed from that file is
 * compared with the truth. The result is a local system with its origin at one station, so the
 * parameterised cases first fit it onto the truth by rotation and shift. The two single tests look
 * at a gross error and at the choice of origin.
 */
#include "network/approximate_coordinates.h"

#include "io/error.h"
#include "survey_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <functional>

using namespace kaltest;
using kal::Network;
using kal::NetworkPoint;

namespace {

// The pointer leads into n.points and holds only as long as that vector is left alone. A name that
// does not occur gives nullptr.
const NetworkPoint* find(const Network& n, const std::string& name) {
    for (const NetworkPoint& p : n.points)
        if (p.name == name) return &p;
    return nullptr;
}

// Root mean square deviations in the unit of the coordinates. They mean something only if compared
// is above zero.
struct FitResult {
    double planeRms = 0;
    double heightRms = 0;
    int compared = 0;
};

// Residuals after the rotation and translation that bring the computed points best onto the
// true ones; heights after the best shift.
FitResult compareToTruth(const Network& n, const TruePoints& truth) {
    using C = std::complex<double>;
    std::vector<C> got, want;
    std::vector<double> hGot, hWant;
    for (const NetworkPoint& p : n.points) {
        // Points that could not be determined have no coordinates to compare.
        if (p.determinations == 0) continue;
        const TruePoint& t = truth.at(p.name);
        got.push_back({p.x, p.y});
        want.push_back({t.x, t.y});
        if (p.height) {
            hGot.push_back(*p.height);
            hWant.push_back(t.h);
        }
    }
    FitResult r;
    r.compared = static_cast<int>(got.size());
    // With no points the deviations stay 0 and would pass for a perfect fit, so callers must check
    // compared too.
    if (got.empty()) return r;
    C gm, wm;
    for (std::size_t i = 0; i < got.size(); ++i) {
        gm += got[i];
        wm += want[i];
    }
    // The best shift brings the two centres of gravity together; the rotation is then found from
    // the differences to them.
    gm /= static_cast<double>(got.size());
    wm /= static_cast<double>(got.size());
    C cross;
    for (std::size_t i = 0; i < got.size(); ++i)
        cross += (want[i] - wm) * std::conj(got[i] - gm);
    // The angle of this sum is the best rotation in the least-squares sense. If the computed
    // points are turned by -90 degrees, each term is i times a positive number, so rot becomes i
    // and turns them back. Dividing by the length leaves the scale alone, so a wrong scale remains
    // visible, as does a mirror image. A single point gives a sum of 0 and is not turned.
    const C rot = std::abs(cross) > 0 ? cross / std::abs(cross) : C(1, 0);
    double sum = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        sum += std::norm(wm + rot * (got[i] - gm) - want[i]);
    r.planeRms = std::sqrt(sum / static_cast<double>(got.size()));
    double shift = 0;
    for (std::size_t i = 0; i < hGot.size(); ++i)
        shift += hWant[i] - hGot[i];
    // Without heights the sum is 0, and the lower limit of 1 avoids dividing by zero.
    shift /= static_cast<double>(std::max<std::size_t>(hGot.size(), 1));
    sum = 0;
    for (std::size_t i = 0; i < hGot.size(); ++i)
        sum += std::pow(hGot[i] + shift - hWant[i], 2);
    r.heightRms = hGot.empty() ? 0 : std::sqrt(sum / static_cast<double>(hGot.size()));
    return r;
}

constexpr auto Both = Sighting::BothFaces;
constexpr auto FaceTwo = Sighting::FaceTwoOnly;
constexpr auto DirOnly = Sighting::DirectionOnly;

// The traverse points zigzag instead of lying on one line: T3, for example, is at x = 1540, y =
// 5000 + 60 + 75 = 5135 with height 307.5.
TruePoints traverseTruth() {
    TruePoints t;
    for (int i = 0; i < 8; ++i) {
        t["T" + std::to_string(i)] = {1000 + 180.0 * i, 5000 + 60.0 * (i % 2) + 25.0 * i,
                                      300 + 2.5 * i};
        t["S" + std::to_string(i)] = {1000 + 180.0 * i + 40, 5000 + 150.0 * (i % 3), 301};
    }
    return t;
}

// A traverse T0..T7: each station sees the one behind, the one ahead and a side point.
std::vector<Occupation> traverse(Sighting kind) {
    std::vector<Occupation> occ;
    for (int i = 0; i < 8; ++i) {
        // Each station gets its own orientation in gon, T3 for example 3 * 37 + 11 = 122, so the
        // computation has to find every one instead of taking the readings as bearings.
        Occupation o{"T" + std::to_string(i), 37.0 * i + 11, {}};
        // The sight back is taken in both faces whatever the case asks for; only the sights ahead
        // and to the side follow kind. T0 has no station behind it and T7 none ahead.
        if (i > 0) o.targets.push_back({"T" + std::to_string(i - 1), Both});
        if (i < 7) o.targets.push_back({"T" + std::to_string(i + 1), kind});
        o.targets.push_back({"S" + std::to_string(i), kind});
        occ.push_back(o);
    }
    return occ;
}

// The occupations come from a function, so they are built when the test runs. The unreachable
// names are compared with their order, and minReached guards against a good fit over too few
// points.
struct NetworkCase {
    const char* name;
    std::function<std::vector<Occupation>()> occupations;
    std::vector<std::string> unreachable;
    int minReached;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.name;
}

class GeneratedNetworks : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(GeneratedNetworks, ReproduceTheTrueCoordinatesUpToRotationAndTranslation) {
    const NetworkCase& c = GetParam();
    TruePoints truth = traverseTruth();
    // One set of true points serves both layouts; a name found in both takes its place from the
    // grid.
    for (const auto& [name, p] : gridTruth())
        truth[name] = p;
    SurveySimulator sim(truth);
    TempDir dir;
    const std::string path = dir.write("NETZ.BIN", sim.file(c.occupations()));

    const Network n = kal::approximateCoordinates(path);
    const FitResult fit = compareToTruth(n, truth);
    EXPECT_GE(fit.compared, c.minReached);
    EXPECT_LT(fit.planeRms, 0.01);
    EXPECT_LT(fit.heightRms, 0.01);
    // Must hold before the origin is looked up by index.
    ASSERT_FALSE(n.points.empty());
    // The origin is set, not computed, so exact equality is right here. Comparing the optional
    // height with 0.0 also fails if the height is missing.
    EXPECT_EQ(n.points[n.origin].y, 0);
    EXPECT_EQ(n.points[n.origin].x, 0);
    EXPECT_EQ(n.points[n.origin].height, 0.0);

    // Unreachable points come last, without coordinates.
    const auto firstUnreached =
        std::find_if(n.points.begin(), n.points.end(),
                     [](const NetworkPoint& p) { return p.determinations == 0; });
    // Also true when every point was reached, since the range is then empty.
    EXPECT_TRUE(std::all_of(firstUnreached, n.points.end(),
                            [](const NetworkPoint& p) { return p.determinations == 0; }));
    std::vector<std::string> unreached;
    for (auto it = firstUnreached; it != n.points.end(); ++it)
        unreached.push_back(it->name);
    EXPECT_EQ(unreached, c.unreachable);
    for (const NetworkPoint& p : n.points)
        if (p.determinations > 0) {
            EXPECT_LT(p.spread, 0.01) << p.name;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, GeneratedNetworks,
    ::testing::Values(
        NetworkCase{"Traverse", [] { return traverse(Both); }, {}, 16},
        NetworkCase{"TraverseReadInFaceTwo", [] { return traverse(FaceTwo); }, {}, 16},
        NetworkCase{"RepeatedOccupations", repeatedOccupations, {}, 9},
        NetworkCase{"FreeStation",
                    [] {
                        // Nobody sights F, so its position can come only from its own sights to
                        // points known from elsewhere. F, Q and R raise the nine grid points to
                        // 12.
                        auto occ = repeatedOccupations();
                        // Nobody sights F; it sees three known points and one new one.
                        occ.insert(occ.begin() + 1,
                                   Occupation{"F", 55, {{"C", Both}, {"P2", Both}, {"Q", Both}}});
                        // The second occupation has another orientation, so it must be oriented
                        // separately, here with two known points.
                        occ.push_back({"F", 300, {{"B", Both}, {"C", Both}, {"R", Both}}});
                        return occ;
                    },
                    {},
                    12},
        NetworkCase{"IntersectionByDirectionsOnly",
                    [] {
                        auto occ = repeatedOccupations();
                        // R gets no distance from anywhere. Two directions from different stations
                        // fix it as the intersection of two lines, which makes ten points.
                        occ[1].targets.push_back({"R", DirOnly});
                        occ[2].targets.push_back({"R", DirOnly});
                        return occ;
                    },
                    {},
                    10},
        NetworkCase{"UnreachablePart",
                    [] {
                        auto occ = repeatedOccupations();
                        // U1, U2 and U3 are linked with each other but not with the grid. They
                        // stand first in the file, yet the larger part must supply the origin. The
                        // expected names follow their first appearance: U1 and U2 here, R in the
                        // next block, U3 in the last.
                        occ.insert(occ.begin(), Occupation{"U1", 10, {{"U2", Both}}});
                        occ.push_back({"U2", 20, {{"U3", Both}}});
                        // Seen by direction only from a single station: no point.
                        occ[1].targets.push_back({"R", DirOnly});
                        return occ;
                    },
                    {"U1", "U2", "R", "U3"},
                    9}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(ApproximateCoordinates, GrossErrorInARepeatedOccupationShowsAsSpread) {
    TruePoints truth = gridTruth();
    SurveySimulator sim(truth);
    auto occ = repeatedOccupations();
    occ.push_back({"D", 250, {{"A", Both}, {"C", Both}, {"P3", Both}, {"P5", Both}}});
    // The file is put together block by block because one reading has to be changed before it is
    // written.
    BinBuilder b;
    for (std::size_t i = 0; i < occ.size(); ++i) {
        StationSpec st = sim.station(occ[i]);
        if (i + 1 == occ.size()) st.targets[3].dist += 0.5; // P5 from the second D
        b.station(st);
    }
    TempDir dir;
    const Network n = kal::approximateCoordinates(dir.write("NETZ.BIN", b.bytes()));
    const NetworkPoint* p5 = find(n, "P5");
    ASSERT_NE(p5, nullptr);
    // The wrong sight still counts as a determination; it is not thrown out but shows in the
    // spread.
    EXPECT_EQ(p5->determinations, 3);
    EXPECT_GT(p5->spread, 0.25);
    // The error concerns a single sight, so the other points, including those sighted from the
    // same occupation of D, must stay unaffected.
    for (const NetworkPoint& p : n.points)
        if (p.name != "P5") {
            EXPECT_LT(p.spread, 0.01) << p.name;
        }
}

TEST(ApproximateCoordinates, NamedOriginAndTheLargestPartWithoutOne) {
    TruePoints truth = gridTruth();
    SurveySimulator sim(truth, 3, 1e-12, 1e-12);
    auto occ = repeatedOccupations();
    occ.insert(occ.begin(), Occupation{"U1", 10, {{"U2", Both}, {"U3", Both}}});
    TempDir dir;
    const std::string path = dir.write("NETZ.BIN", sim.file(occ));

    // Without a name: the largest part, its first station, whose readings count as bearings.
    Network n = kal::approximateCoordinates(path);
    EXPECT_EQ(n.points[n.origin].name, "A");
    // A is not the first station in the file, but the points that were not reached are moved to
    // the end, which leaves A at index 0.
    EXPECT_EQ(n.origin, 0u);
    const NetworkPoint* b = find(n, "B");
    const TruePoint &ta = truth.at("A"), &tb = truth.at("B");
    EXPECT_NEAR(b->y, tb.y - ta.y, 0.001); // the first A block reads 0 at north
    EXPECT_NEAR(b->x, tb.x - ta.x, 0.001);
    EXPECT_NEAR(*b->height, tb.h - ta.h, 0.001);
    EXPECT_EQ(find(n, "U1")->determinations, 0);
    // Blocks keep the order of the file and are not sorted by reachability, so U1's unplaced block
    // stays at index 0.
    ASSERT_EQ(n.blocks.size(), occ.size());
    EXPECT_FALSE(n.blocks[0].placed);
    EXPECT_EQ(n.blocks[0].offset, 0u);
    EXPECT_EQ(n.blocks[1].offset, 104u + 2 * 153u);
    EXPECT_EQ(n.blocks[1].orientation, 0);
    EXPECT_NEAR(n.blocks[2].orientation, 150, 1e-6); // B's readings: bearings less 150 gon
    // A ray refers to its block and its target by index. The rays of a block must keep the order
    // in which the targets were sighted.
    std::vector<std::string> fromA;
    for (const kal::NetworkRay& r : n.rays)
        if (r.block == 1) fromA.push_back(n.points[r.to].name);
    EXPECT_EQ(fromA, (std::vector<std::string>{"B", "P1", "P4", "D"}));

    // Replaces the points that b refers to, so b must not be used from here on.
    n = kal::approximateCoordinates(path, "U1");
    EXPECT_EQ(n.points[n.origin].name, "U1");
    EXPECT_EQ(find(n, "U2")->determinations, 1);
    // U1's readings are the bearings less 10 gon, and they count as bearings here.
    const TruePoint &u1 = truth.at("U1"), &u2 = truth.at("U2");
    // Bearings count from the x axis towards y, hence atan2 with y first. 200 gon are half a
    // circle, so 10 gon are 10 * pi / 200, or 9 degrees.
    const double turned = std::atan2(u2.y - u1.y, u2.x - u1.x) - 10 * M_PI / 200;
    const double d = std::hypot(u2.y - u1.y, u2.x - u1.x);
    EXPECT_NEAR(find(n, "U2")->y, d * std::sin(turned), 0.001);
    EXPECT_NEAR(find(n, "U2")->x, d * std::cos(turned), 0.001);
    // The named origin decides which part is computed, even if it is the smaller one; the grid is
    // now the unreachable part.
    EXPECT_EQ(find(n, "A")->determinations, 0);

    try {
        kal::approximateCoordinates(path, "P1"); // a target, never a station
        FAIL() << "no error";
    } catch (const kal::KaloviraError& e) {
        EXPECT_STREQ(e.what(), "Standpunkt P1 kommt in der Datei nicht vor");
    }
}

} // namespace
