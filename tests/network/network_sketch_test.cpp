#include "network/network_sketch.h"
#include "network/sketch_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kal;

namespace {

// A (origin, station) sees B twice and C; B (station) sees A back; D was never reached; a
// block on D could not be placed. C's spread of 4 cm is above a 3 cm limit.
Network smallNetwork() {
    Network n;
    n.points = {{"A", 0, 0, 0.0, 1, 0},
                {"B", 0, 100, 1.0, 2, 0.002},
                {"C&<Z\xfc>", 50, 50, std::nullopt, 3, 0.04},
                {"D", 0, 0, std::nullopt, 0, 0}};
    n.blocks = {{0, 0, true, 0}, {410, 1, true, 200}, {900, 3, false, 0}};
    n.rays = {{0, 1}, {0, 1}, {0, 2}, {1, 0}};
    return n;
}

} // namespace

TEST(NetworkSketch, OneLinePerObservedPairAndOnlyReachedPoints) {
    const NetworkSketch s = sketchOf(smallNetwork(), 0.03);
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[2].name, "C&<Z\xc3\xbc>"); // UTF-8
    EXPECT_EQ(s.unreachable, std::vector<std::string>{"D"});
    // A-B seen three times from both ends, A-C once.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.blockTargets[0], (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(s.blockTargets[1], (std::vector<std::size_t>{0}));
    EXPECT_TRUE(s.blockTargets[2].empty());
    EXPECT_EQ(s.blockStation[2], std::nullopt);

    struct {
        std::size_t point;
        bool station, warning;
        std::vector<std::size_t> blocks;
    } cases[] = {{0, true, false, {0}}, {1, true, false, {1}}, {2, false, true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(s.points[c.point].station, c.station);
        EXPECT_EQ(s.points[c.point].warning, c.warning);
        EXPECT_EQ(blocksAtPoint(s, c.point), c.blocks);
    }
    EXPECT_FALSE(sketchOf(smallNetwork(), 0.05).points[2].warning);
}

TEST(NetworkSketch, FrameKeepsNorthUpAndOneScale) {
    const NetworkSketch s = sketchOf(smallNetwork(), 0.03);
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
    // infinite scale.
    struct {
        const char* what;
        std::vector<std::pair<double, double>> yx;
        double scale; // pixels per metre expected, 0: only finite and positive
    } cases[] = {
        {"one point", {{5, 5}}, 0},
        {"a tiny span east", {{0, 0}, {1e-310, 0}}, 0},
        {"a tiny span both ways", {{0, 0}, {1e-310, 1e-310}}, 0},
        {"a north-south line", {{5, 0}, {5, 100}}, 1.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network n;
        for (const auto& [y, x] : c.yx)
            n.points.push_back({"P" + std::to_string(n.points.size()), y, x, 0.0, 1, 0});
        const NetworkSketch s = sketchOf(n, 1);
        const SketchFrame f = fitSketch(s, 300, 200, 10);
        ASSERT_TRUE(std::isfinite(f.scale) && f.scale > 0) << f.scale;
        if (c.scale > 0) {
            EXPECT_DOUBLE_EQ(f.scale, c.scale);
        }
        EXPECT_NEAR(f.px((s.minY + s.maxY) / 2), 150, 1e-6);
        EXPECT_NEAR(f.py((s.minX + s.maxX) / 2), 100, 1e-6);
    }
}

TEST(SketchSvg, EscapedNamesMarksAndHighlight) {
    const NetworkSketch s = sketchOf(smallNetwork(), 0.03);
    const std::string plain = sketchSvg(s, {});
    const std::string lit = sketchSvg(s, {1000, 800, 0});
    EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(plain.find(">C&amp;&lt;Z\xc3\xbc&gt;</text>"), std::string::npos);
    EXPECT_EQ(plain.find("C&<"), std::string::npos);
    EXPECT_NE(plain.find("3 Bestimmungen, Streuung 0.0400 m"), std::string::npos);
    EXPECT_NE(plain.find("fill=\"#d93025\""), std::string::npos);
    EXPECT_NE(plain.find("Nicht erreichbar: D"), std::string::npos);
    EXPECT_EQ(plain.find("#1565c0"), std::string::npos);
    EXPECT_NE(lit.find("#1565c0"), std::string::npos);
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(plain, "<circle"), 1u); // C; A and B are stations
    EXPECT_EQ(count(plain, "l4.5 8h-9z"), 2u);
    EXPECT_EQ(count(plain, "</svg>"), 1u);
}
