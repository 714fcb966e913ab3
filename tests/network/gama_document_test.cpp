// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/face_means.h"
#include "computations/geodesy.h"
#include "gama_tools.h"
#include "network/gama_document.h"
#include "support/fixtures.h"
#include "xml_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kal;
using kaltest::parseXml;
using kaltest::XmlElement;

namespace {

// Builds measurement blocks in memory, writes them as a gama-local document and checks the XML
// that results. A Target holds the readings of one sighting; block() turns a list of them into a
// Block, networkOf() collects blocks into an ObservedNetwork, and document() writes and validates
// the whole text, which the tests then parse back. Some tests call a single append function
// instead, to look at its count and its bare output. Positions come separately from the
// observations, through placementOf(), and they decide which sightings can be written and over
// what distance a zenith angle is reduced.
struct Target {
    std::string name{};
    // Horizontal readings default to -1 because 0 gon is a valid direction, so only a negative
    // value can stand for a face that was not read. For zenith angles and distances 0 means not
    // measured, and for tafel and reflektor it is simply a height of zero.
    double hz1 = -1, hz2 = -1, zd1 = 0, zd2 = 0, dist = 0, strecke = 0, exz = 0, tafel = 0,
           reflektor = 0;
    std::string bem{};
};

// The entry at index i of pz belongs to target i of the list given to block(); tests that alter
// single fields afterwards rely on that order.
struct Block {
    TStandpunkt ps{};
    TZielpunkte pz{};
};

Block block(const std::string& station, std::vector<Target> targets, double fernrohr = 1.5,
            double edm = 0) {
    Block b;
    setFieldText(b.ps.sNR, station);
    b.ps.dFernrohr = fernrohr;
    b.ps.dEDM = edm;
    b.ps.iZiele = static_cast<std::uint32_t>(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        TZielpunkt& z = b.pz[i];
        setFieldText(z.sNr, t.name);
        z.dHz1 = t.hz1;
        z.dHz2 = t.hz2;
        z.dZD1 = t.zd1;
        z.dZD2 = t.zd2;
        z.dDist = t.dist;
        z.dStrecke = t.strecke;
        z.dExz = t.exz;
        z.dTafel = t.tafel;
        z.dReflektor = t.reflektor;
        setFieldText(z.sBem, t.bem);
    }
    // The means need all raw readings in place, so this comes last. A test that changes a field of
    // the returned block does so after the means were formed, and they are not formed again.
    faceMeans(b.ps, b.pz);
    return b;
}

ObservedNetwork networkOf(const std::vector<Block>& blocks) {
    ObservedNetwork net;
    for (const Block& b : blocks)
        addObservedBlock(net, b.ps, b.pz, 0);
    return net;
}

// Where the points lie: as `points` give them, by name.
GamaPlacement placementOf(const ObservedNetwork& net, const std::vector<GamaPoint>& points) {
    // The placement is indexed by the network's point ids and sized by its names, so all blocks
    // must have been added before. Points that no block mentions are skipped, and points without
    // both coordinates keep an empty entry.
    GamaPlacement placed(net.names.size());
    for (const GamaPoint& p : points)
        if (const auto it = net.ids.find(p.name); it != net.ids.end() && p.y && p.x)
            placed[it->second] = PlanePoint{*p.y, *p.x};
    return placed;
}

// Head, clusters, height differences and tail must be appended in this order to give one
// well-formed document. It is validated before it is returned, so each test that calls this also
// checks validity.
std::string document(const std::vector<GamaPoint>& points, const std::vector<Block>& blocks,
                     const GamaStdevs& stdevs = {}) {
    const ObservedNetwork net = networkOf(blocks);
    const GamaPlacement placed = placementOf(net, points);
    std::string out;
    appendGamaHead(out, "Netz", stdevs, points);
    for (std::uint32_t b = 0; b < net.blocks.size(); ++b)
        appendGamaCluster(out, net, b, stdevs, placed);
    appendGamaHeightDifferences(out, net, stdevs, placed);
    appendGamaTail(out);
    kaltest::TempDir dir;
    kaltest::expectValidGamaDocument(dir.write("doc.xml", out));
    return out;
}

// S at the origin, P 100 m north, R 100 m east, Q 80 m west.
const std::vector<GamaPoint> kPlaced = {{.name = "S", .y = 0.0, .x = 0.0},
                                        {.name = "P", .y = 0.0, .x = 100.0},
                                        {.name = "R", .y = 100.0, .x = 0.0},
                                        {.name = "Q", .y = -80.0, .x = 0.0}};

// The result refers into root, so root has to outlive it; a caller that passes a temporary must
// copy the element within the same expression.
const XmlElement& observations(const XmlElement& root) {
    return root.only("network").only("points-observations");
}

// A second target, so that the block's directions are written.
Target reference() {
    // The two faces differ by exactly 200 gon, so this target shows a collimation error of zero
    // and leaves the readings of the other target unchanged.
    return {.name = "R", .hz1 = 0, .hz2 = 200};
}

} // namespace

TEST(GamaDocument, ReadsAsGamaLocalWithPointsAndOneClusterPerBlock) {
    const std::string odd = "A&<\"'\xE4>"; // Windows-1252 ä
    std::vector<GamaPoint> points = {
        {.name = "S1", .y = 10.0, .x = 20.0, .height = 100.0},
        {.name = odd, .y = 30.5, .x = -4.25},
        {.name = "NEU"},
        {.name = "ALT", .y = 0.0, .x = 0.0},
    };
    // NEU has no coordinates: what gama-local could not use is left out.
    std::vector<Block> blocks = {
        block("S1", {{.name = odd, .hz1 = 10, .hz2 = 210, .zd1 = 100, .zd2 = 300, .dist = 25},
                     {.name = "SONNE1", .hz1 = 50, .hz2 = 250, .zd1 = 14.05, .bem = "SONNE"},
                     {.name = "NEU", .hz1 = 80, .hz2 = 280},
                     {.name = "ALT", .hz1 = 120, .hz2 = 320}}),
        // One direction only: nothing to orient it by, but its distance stays.
        block(odd, {{.name = "S1", .hz1 = 5, .dist = 25}}),
        // Nothing but the sun and a sighting of itself: no cluster at all.
        block("NEU", {{.name = "S", .hz1 = 1, .hz2 = 201, .zd1 = 20, .bem = "SONNE"},
                      {.name = "NEU", .hz1 = 3, .dist = 2}}),
    };
    const XmlElement root = parseXml(document(points, blocks));

    EXPECT_EQ(root.name, "gama-local");
    EXPECT_EQ(root.nameSpace, "http://www.gnu.org/software/gama/gama-local");
    const XmlElement& network = root.only("network");
    EXPECT_EQ(network.attribute("axes-xy"), "ne");
    EXPECT_EQ(network.attribute("angles"), "left-handed");
    EXPECT_EQ(network.only("description").text, "Netz");

    const XmlElement& po = observations(root);
    auto pointElements = po.all("point");
    ASSERT_EQ(pointElements.size(), 4u);
    EXPECT_EQ(pointElements[1]->attribute("id"), "A&<\"'ä>");
    EXPECT_EQ(pointElements[1]->attribute("y"), "30.5000");
    EXPECT_EQ(pointElements[1]->attribute("x"), "-4.2500");
    EXPECT_EQ(pointElements[0]->attribute("z"), "100.0000");
    // NEU is still listed as a point, only without coordinates; what is left out are the sightings
    // to it.
    EXPECT_EQ(pointElements[2]->attributes.count("x"), 0u);

    auto clusters = po.all("obs");
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0]->attribute("from"), "S1");
    // Four sightings go in, but SONNE1 is marked as the sun and NEU has no position, so two
    // directions remain. They come first in the cluster, followed by the distance and the zenith
    // angle.
    std::vector<std::string> seen;
    for (const XmlElement& o : clusters[0]->children)
        seen.push_back(o.name + " " + o.attribute("to"));
    EXPECT_EQ(seen, (std::vector<std::string>{"direction A&<\"'ä>", "direction ALT",
                                              "s-distance A&<\"'ä>", "z-angle A&<\"'ä>"}));
    EXPECT_EQ(clusters[1]->attribute("from"), "A&<\"'ä>");
    ASSERT_EQ(clusters[1]->children.size(), 1u);
    EXPECT_EQ(clusters[1]->children[0].name, "s-distance");
}

// In the first case the distance meter sits 0.12 m above the telescope and the reflector 0.05 m
// below the board, so the measured line covers 0.17 m less height difference than the line from
// telescope to board. At a zenith angle of 99.5 gon this lengthens 123.4567 m to 123.4579 m, and
// both observations can then carry the same pair of heights, 1.5 and 1.3.
TEST(GamaDocument, EachObservationWithTheHeightsThatBelongToIt) {
    struct Case {
        const char* what;
        Target target;
        // With 0 here the distance starts at the telescope height, which is why the second case
        // expects 1.5000 as from_dh.
        double edm;
        // element, value, from_dh, to_dh, stdev ("(none)" where absent)
        std::vector<std::array<std::string, 5>> expected;
        // Read in both faces, it supplies the corrections for a target read in one. With 0.001 and
        // 199.999 the collimation error is 0.001, so 10.001 becomes 10.000; with 99.0012 and
        // 301.0012 the faces add up to 400.0024, the index error is 0.0012, and 95.0012 becomes
        // 95.0000 before the reduction to the marks.
        Target other = reference(); // the set-up's other target
    } cases[] = {
        {"distance meter and reflector elsewhere: reduced to the telescope and the board",
         {.name = "P",
          .hz1 = 100.0002,
          .hz2 = 299.9998,
          .zd1 = 99.5,
          .zd2 = 300.5,
          .dist = 123.4567,
          .tafel = 1.3,
          .reflektor = 1.25},
         1.62,
         {{"direction", "100.000000", "(none)", "(none)", "(none)"},
          {"s-distance", "123.4579", "1.5000", "1.3000", "(none)"},
          {"z-angle", "99.500000", "1.5000", "1.3000", "(none)"}}},
        {"without a zenith angle the slope distance keeps its own heights",
         {.name = "P", .hz1 = 10, .dist = 50, .reflektor = 0.2},
         0,
         {{"direction", "10.000000", "(none)", "(none)", "(none)"},
          {"s-distance", "50.0000", "1.5000", "0.2000", "(none)"}}},
        {"face II only is turned to face I",
         {.name = "P", .hz2 = 50, .zd2 = 301},
         0,
         // Alone, the zenith angle goes from mark to mark over the 100 m to P.
         {{"direction", "250.000000", "(none)", "(none)", "(none)"},
          {"z-angle", "98.045602", "(none)", "(none)", "50.000"}}},
        {"one face corrected by the collimation and index error of the others",
         {.name = "P", .hz1 = 10.001, .zd1 = 95.0012},
         0,
         {{"direction", "10.000000", "(none)", "(none)", "(none)"},
          {"z-angle", "94.052131", "(none)", "(none)", "(none)"}},
         {.name = "R", .hz1 = 0.001, .hz2 = 199.999, .zd1 = 99.0012, .zd2 = 301.0012}},
        {"faces I and II only, nothing to correct them by: less weight",
         {.name = "P", .hz2 = 210},
         0,
         {{"direction", "10.000000", "(none)", "(none)", "50.000"}},
         {.name = "R", .hz1 = 0}},
        {"eccentric target: the reduced horizontal distance",
         {.name = "P", .hz1 = 10, .zd1 = 100, .dist = 80, .exz = 0.15},
         0,
         {{"direction", "10.000000", "(none)", "(none)", "(none)"},
          {"distance", "80.1500", "(none)", "(none)", "(none)"},
          {"z-angle", "99.045142", "(none)", "(none)", "50.000"}}},
        {"horizontal distance only",
         {.name = "P", .hz1 = 10, .strecke = 42.1},
         0,
         {{"direction", "10.000000", "(none)", "(none)", "(none)"},
          {"distance", "42.1000", "(none)", "(none)", "(none)"}}},
        {"direction only",
         {.name = "P", .hz1 = 399.99999},
         0,
         {{"direction", "399.999990", "(none)", "(none)", "(none)"}}},
    };
    for (const Case& c : cases) {
        const XmlElement root =
            parseXml(document(kPlaced, {block("S", {c.other, c.target}, 1.5, c.edm)}));
        std::vector<std::array<std::string, 5>> got;
        // The other target's direction stands in the same cluster, so only observations to P are
        // compared.
        for (const XmlElement& o : observations(root).only("obs").children)
            if (o.attribute("to") == "P")
                got.push_back({o.name, o.attribute("val"), o.attribute("from_dh"),
                               o.attribute("to_dh"), o.attribute("stdev")});
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// P's height difference follows from its own measurements: cos(95 gon) * 100 m = 7.846 m, plus the
// telescope height of 1.5 m. The stored 5.000 therefore must not be written as a second,
// contradicting observation.
TEST(GamaDocument, StoredHeightDifferencesOnlyWhereNothingMeasuredGivesThem) {
    // P: a stored 5.000 beside a slope and a zenith distance, which give the height difference
    // as the BEB export writes it; Q: a stored one beside a horizontal distance only.
    Block b = block("S", {{.name = "P", .hz1 = 0, .zd1 = 95, .dist = 100},
                          {.name = "Q", .hz1 = 100, .strecke = 80}});
    b.pz[0].dDH = 5;
    const ObservedNetwork net = networkOf({b});
    EXPECT_NEAR(net.targets[0].heightDifference, std::cos(95 / kRho) * 100 + 1.5, 1e-9);
    std::string out;
    EXPECT_EQ(appendGamaHeightDifferences(out, net, {}, placementOf(net, kPlaced)).written, 0);
    EXPECT_EQ(out, "");

    // Q has only a horizontal distance, so here the stored value is the sole source. Its expected
    // deviation of 1.892 mm is the root of 1.257² + 1² + 1²: 1 mgon across 80 m is 1.257 mm, and
    // each end adds 1 mm.
    b.pz[1].dDH = -1.25;
    const ObservedNetwork stored = networkOf({b});
    EXPECT_EQ(appendGamaHeightDifferences(out, stored, {}, placementOf(stored, kPlaced)).written,
              1);
    // The output is a bare fragment, so it gets a root element with a namespace before parsing.
    // The element is copied because the parsed tree is a temporary that ends with this statement.
    const XmlElement dh =
        parseXml("<r xmlns='x'>" + out + "</r>").only("height-differences").only("dh");
    EXPECT_EQ(dh.attribute("from"), "S");
    EXPECT_EQ(dh.attribute("to"), "Q");
    EXPECT_EQ(dh.attribute("val"), "-1.2500");
    // The zenith distance's 1 mgon across 80 m, and the centring of both ends: in mm.
    EXPECT_EQ(dh.attribute("stdev"), "1.892");
}

// Characters that cannot stand in an id become a percent sign and two hex digits, and the percent
// sign itself is escaped as %25. Without the latter a point named "A%20B" would get the same id as
// "A B", and two points would merge into one.
TEST(GamaDocument, NamesXmlCannotHoldStayDistinctIds) {
    struct {
        std::string name;
        std::string id;
    } cases[] = {
        {"ST\x01", "ST%01"},  {"ST\x02", "ST%02"},     {"A B", "A%20B"},         {"50%", "50%25"},
        {"50%25", "50%2525"}, {"M\xfcller", "Müller"}, {"<&>", "&lt;&amp;&gt;"}, {"\x7f", "%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gamaId(c.name), c.id) << c.id;
    // Read back from a document, each point is its own.
    std::vector<GamaPoint> points;
    for (const auto& c : cases)
        points.push_back({.name = c.name, .y = 1.0, .x = 2.0});
    const XmlElement root = parseXml(document(points, {}));
    std::set<std::string> ids;
    for (const XmlElement* p : observations(root).all("point"))
        ids.insert(p->attribute("id"));
    // Parsing undoes the XML entities but not the percent escapes, so a smaller set would mean
    // that two names had collided.
    EXPECT_EQ(ids.size(), std::size(cases));
}

// In gama-local a capital letter in adj marks a constrained coordinate, which helps to define the
// datum, and a small letter one that is merely adjusted. Position and height are decided
// separately: in the last case the positions are fixed while Z is constrained wherever a height
// exists. A point without a height keeps a small z.
TEST(GamaDocument, DatumFromWhichPointsAreKnown) {
    struct Case {
        const char* what;
        std::vector<GamaPoint> points;
        std::vector<std::pair<std::string, std::string>> fixAdj; // per point
    } cases[] = {
        {"free network: every point with coordinates constrained",
         {{.name = "A", .y = 1.0, .x = 2.0, .height = 3.0},
          {.name = "B", .y = 1.0, .x = 2.0},
          {.name = "C"}},
         {{"(none)", "XYZ"}, {"(none)", "XYz"}, {"(none)", "xyz"}}},
        {"known positions and a known height",
         {{.name = "A",
           .y = 1.0,
           .x = 2.0,
           .height = 3.0,
           .fixedPosition = true,
           .fixedHeight = true},
          {.name = "B", .y = 5.0, .x = 2.0, .fixedPosition = true},
          {.name = "C", .y = 1.0, .x = 2.0, .height = 4.0}},
         {{"xyz", "(none)"}, {"xy", "z"}, {"(none)", "xyz"}}},
        {"known positions without heights: heights keep a free datum",
         {{.name = "A", .y = 1.0, .x = 2.0, .height = 3.0, .fixedPosition = true},
          {.name = "B", .y = 5.0, .x = 2.0, .height = 3.5, .fixedPosition = true},
          {.name = "C", .y = 1.0, .x = 2.0, .height = 4.0},
          {.name = "D", .y = 1.0, .x = 2.0}},
         {{"xy", "Z"}, {"xy", "Z"}, {"(none)", "xyZ"}, {"(none)", "xyz"}}},
    };
    for (const Case& c : cases) {
        const XmlElement root = parseXml(document(c.points, {}));
        auto points = observations(root).all("point");
        ASSERT_EQ(points.size(), c.fixAdj.size()) << c.what;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i]->attribute("fix"), c.fixAdj[i].first) << c.what << " " << i;
            EXPECT_EQ(points[i]->attribute("adj"), c.fixAdj[i].second) << c.what << " " << i;
        }
    }
}

TEST(GamaDocument, StandardDeviationsInTheUnitsOfGamaLocal) {
    GamaStdevs s;
    s.directionMgon = 0.5;
    s.zenithMgon = 1.2;
    s.distanceMm = 2;
    s.distancePpm = 1.5;
    // This must be a copy, not a reference, as the parsed root is gone at the end of the
    // statement.
    const XmlElement po = observations(parseXml(document({}, {}, s)));
    EXPECT_EQ(po.attribute("direction-stdev"), "5.000"); // 0.1 mgon
    EXPECT_EQ(po.attribute("zenith-angle-stdev"), "12.000");
    EXPECT_EQ(po.attribute("distance-stdev"), "2.000 1.500 1"); // mm + mm/km
    EXPECT_EQ(parseXml(document({}, {})).only("network").only("parameters").attribute("sigma-apr"),
              "1");
}

// R, at index 0, loses both direction readings, and P, at index 1, loses its distance and zenith
// angle to values that are not finite. Only P's direction of 10 gon survives, and a single
// direction cannot be oriented, so the cluster vanishes completely.
TEST(GamaDocument, DamagedValuesAreLeftOut) {
    const double nan = std::nan("");
    Block b = block("S", {reference(), {.name = "P", .hz1 = 10, .zd1 = 100, .dist = 5}});
    // The values are damaged after block() has formed the means, so the mean zenith angle dZD0 has
    // to be overwritten along with the reading dZD1.
    b.pz[1].dDist = nan;
    b.pz[1].dZD0 = HUGE_VAL;
    b.pz[0].dHz1 = b.pz[0].dHz2 = nan;
    b.pz[1].dZD1 = HUGE_VAL;
    std::string out;
    // One direction left: not written.
    const ObservedNetwork net = networkOf({b});
    EXPECT_EQ(appendGamaCluster(out, net, 0, {}, placementOf(net, kPlaced)).written, 0);
    EXPECT_EQ(out, "");
}
