// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/network_sketch.h"
#include "network/sketch_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kal;

namespace {

// A (origin, station) sees B twice and C; B (station) sees A back; D was never reached; a
// block on D could not be placed; E and F form a part of their own. C is suspect through a
// distance from A, B uncontrolled.
Network smallNetwork() {
    Network n;
    auto point = [](std::string name, double y, double x, int determinations, int part,
                    PointStatus status, std::uint8_t reasons = 0) {
        NetworkPoint p;
        p.name = std::move(name);
        p.y = y;
        p.x = x;
        p.determinations = determinations;
        p.part = part;
        p.status = status;
        p.reasons = reasons;
        return p;
    };
    n.points = {point("A", 0, 0, 1, 1, PointStatus::Controlled),
                point("B", 0, 100, 2, 1, PointStatus::Uncontrolled, kOnce),
                point("C&<Z\xfc>", 50, 50, 3, 1, PointStatus::Suspect, kFlagged),
                point("E", 7, 7, 1, 2, PointStatus::Controlled),
                point("F", 8, 8, 1, 2, PointStatus::Uncontrolled, kOnce),
                point("D", 0, 0, 0, 0, PointStatus::Unreached)};
    n.blocks = {{0, 0, true, 0}, {410, 1, true, 200}, {900, 5, false, 0}, {1200, 3, true, 0}};
    n.rays = {{0, 1}, {0, 1}, {0, 2}, {1, 0}, {3, 4}};
    NetworkObservation distance;
    distance.block = 0;
    distance.to = 2;
    distance.kind = ObservationKind::Distance;
    distance.residual = -0.052;
    distance.normalised = -9.4;
    distance.suspect = true;
    n.observations = {distance};
    n.origin = 0;
    n.parts = 2;
    return n;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(NetworkSketch, TheOriginsPartWithStatusesSuspectsAndWhatIsNotDrawn) {
    const NetworkSketch s = sketchOf(smallNetwork());
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[2].name, "C&<Z\xc3\xbc>"); // UTF-8
    EXPECT_EQ(s.unreachable, std::vector<std::string>{"D"});
    EXPECT_EQ(s.apart, (std::vector<std::vector<std::string>>{{"E", "F"}}));
    EXPECT_EQ(s.origin, "A");
    // A-B seen three times from both ends, A-C once; E's block is in a part of its own.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.blockTargets[0], (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(s.blockTargets[1], (std::vector<std::size_t>{0}));
    EXPECT_TRUE(s.blockTargets[2].empty());
    EXPECT_EQ(s.blockStation[2], std::nullopt);
    EXPECT_EQ(s.blockStation[3], std::nullopt);
    ASSERT_EQ(s.suspects.size(), 1u);
    EXPECT_EQ(s.suspects[0].station, "A");
    EXPECT_EQ(s.suspects[0].target, "C&<Z\xc3\xbc>");
    EXPECT_EQ(s.suspectLines.size(), 1u);
    const StatusCounts counts = statusCounts(s);
    EXPECT_EQ(counts.controlled, 1u);
    EXPECT_EQ(counts.uncontrolled, 1u);
    EXPECT_EQ(counts.suspect, 1u);

    struct {
        std::size_t point;
        bool station;
        std::vector<std::size_t> blocks;
    } cases[] = {{0, true, {0}}, {1, true, {1}}, {2, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(s.points[c.point].station, c.station);
        EXPECT_EQ(blocksAtPoint(s, c.point), c.blocks);
    }
}

TEST(NetworkSketch, PointsNoNumberHoldsAreListedNotDrawn) {
    Network n = smallNetwork();
    n.points[1].y = std::numeric_limits<double>::infinity();
    n.points[2].x = NAN;
    const NetworkSketch s = sketchOf(n);
    ASSERT_EQ(s.points.size(), 1u);
    EXPECT_EQ(s.unreachable, (std::vector<std::string>{"B", "C&<Z\xc3\xbc>", "D"}));
    EXPECT_TRUE(std::isfinite(s.minY) && std::isfinite(s.maxX));
}

TEST(NetworkSketch, NamesNotDrawnFitTheirLines) {
    NetworkSketch s;
    for (int i = 0; i < 40; ++i)
        s.unreachable.push_back("P" + std::to_string(i));
    s.apart = {{"E", "F"}};
    // All of them in rows of 30 characters.
    const std::vector<std::string> all = undrawnText(s, 30, SIZE_MAX);
    for (const std::string& line : all)
        EXPECT_LE(line.size(), 30u) << line;
    EXPECT_EQ(all.front().rfind("Nicht erreichbar: P0 P1", 0), 0u);
    EXPECT_EQ(all.back(), "Teil 2 für sich: E F");
    // Three lines at most: the last says how many more there are.
    const std::vector<std::string> cut = undrawnText(s, 30, 3);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_NE(cut.back().find(" weitere"), std::string::npos) << cut.back();
    EXPECT_TRUE(undrawnText(NetworkSketch{}, 30, 3).empty());
}

TEST(NetworkSketch, FrameKeepsNorthUpAndOneScale) {
    const NetworkSketch s = sketchOf(smallNetwork());
    const SketchFrame f = fitSketch(s, 300, 200, 10);
    // 100 m north-south into 180 px; 50 m east-west then takes 90 px, centred in 280.
    EXPECT_DOUBLE_EQ(f.scale, 1.8);
    EXPECT_DOUBLE_EQ(f.py(100), 10); // B at the top
    EXPECT_DOUBLE_EQ(f.py(0), 190);  // A at the bottom
    EXPECT_DOUBLE_EQ(f.px(0), 105);  // centred: (280 - 90) / 2 + 10
    EXPECT_DOUBLE_EQ(f.px(50), 195);
}

TEST(NetworkSketch, DegenerateExtentsStillGetAFiniteFrameCentredInThePicture) {
    // A tiny span (damaged distances can place two points 1e-310 m apart) must not give an
    // infinite scale, nor a span no double holds a NaN one.
    struct {
        const char* what;
        std::vector<std::pair<double, double>> yx;
        double scale; // pixels per metre expected, 0: only finite and positive
    } cases[] = {
        {"one point", {{5, 5}}, 0},
        {"a tiny span east", {{0, 0}, {1e-310, 0}}, 0},
        {"a tiny span both ways", {{0, 0}, {1e-310, 1e-310}}, 0},
        {"a north-south line", {{5, 0}, {5, 100}}, 1.8},
        {"a span beyond any number", {{-1.5e308, 0}, {1.5e308, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network n;
        for (const auto& [y, x] : c.yx) {
            NetworkPoint p;
            p.name = "P" + std::to_string(n.points.size());
            p.y = y;
            p.x = x;
            p.determinations = 1;
            p.part = 1;
            n.points.push_back(p);
        }
        const NetworkSketch s = sketchOf(n);
        const SketchFrame f = fitSketch(s, 300, 200, 10);
        ASSERT_TRUE(std::isfinite(f.scale) && f.scale > 0) << f.scale;
        if (c.scale > 0) {
            EXPECT_DOUBLE_EQ(f.scale, c.scale);
        }
        if (std::isfinite(s.maxY - s.minY)) {
            EXPECT_NEAR(f.px((s.minY + s.maxY) / 2), 150, 1e-6);
            EXPECT_NEAR(f.py((s.minX + s.maxX) / 2), 100, 1e-6);
        }
        const std::string svg = sketchSvg(s, {});
        for (const char* bad : {"nan", "NAN", "inf", "INF"})
            EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
    }
}

TEST(SketchSvg, MarksByStatusLegendSuspectsAndWhatIsNotDrawn) {
    const NetworkSketch s = sketchOf(smallNetwork());
    const std::string plain = sketchSvg(s, {});
    const std::string lit = sketchSvg(s, {1000, 800, 0});
    EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(plain.find(">C&amp;&lt;Z\xc3\xbc&gt;</text>"), std::string::npos);
    EXPECT_EQ(plain.find("C&<"), std::string::npos);
    EXPECT_NE(plain.find("C&amp;&lt;Z\xc3\xbc&gt; – verdächtig (verdächtige Beobachtung), 3 "
                         "Bestimmungen, Streuung 0.0000 m"),
              std::string::npos);
    EXPECT_NE(plain.find("B – unkontrolliert (einmal bestimmt)"), std::string::npos);
    // The suspect distance dashed in red.
    EXPECT_NE(plain.find("stroke=\"#d93025\" stroke-width=\"1.6\" stroke-dasharray=\"5 3\" d=\"M"),
              std::string::npos);
    EXPECT_NE(plain.find("Nicht erreichbar: D"), std::string::npos);
    EXPECT_NE(plain.find("Teil 2 für sich: E F"), std::string::npos);
    for (const char* words : {">Standpunkt<", ">kontrolliert<", ">unkontrolliert<", ">verdächtig<",
                              ">verdächtige Beobachtung<"})
        EXPECT_EQ(count(plain, words), 1u) << words;
    EXPECT_EQ(plain.find("#1565c0"), std::string::npos);
    EXPECT_NE(lit.find("#1565c0"), std::string::npos);
    // Marks: A and B stations (B hollow), C a diamond, and the legend's own four.
    EXPECT_EQ(count(plain, "l4.5 8h-9z"), 3u);                        // triangles: A, B, legend
    EXPECT_EQ(count(plain, "l4.5 5l-4.5 5l-4.5 -5z"), 2u);            // diamonds: C, legend
    EXPECT_EQ(count(plain, "fill=\"white\" stroke=\"#202124\""), 2u); // hollow: B, legend
    EXPECT_EQ(count(plain, "</svg>"), 1u);
}
