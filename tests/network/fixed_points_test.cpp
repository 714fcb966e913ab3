// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/error.h"
#include "network/fixed_points.h"
#include "network/similarity_transform.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kal;

namespace {

// Checks how a text list of known points is read, how a similarity transformation is fitted to
// point pairs, and how a network is moved onto known points. Text passes through parseKnownPoints
// into KnownPoint values; fitToKnownPoints matches them to GamaPoint entries by name and changes
// that vector in place. Plane coordinates stand in the order y (east), x (north), so {0, 1} lies
// north of the origin. Refusals go through messageOf, which turns a KaloviraError into its text
// and returns "(no error)" when nothing was thrown, so a missing refusal fails the text
// comparison.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const KaloviraError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(KnownPoints, EverySeparatorAndAnOptionalHeight) {
    // The literal is split after the bytes of ü because a hex escape takes in every hex digit that
    // follows and would swallow the 3. UTF-8 and Windows-1252 stand in one text: C3 BC must come
    // out as the single byte FC, while the lone E4, which is not valid UTF-8, must stay as it is
    // despite the byte order mark at the start.
    const std::string text = "\xEF\xBB\xBF# Festpunkte\r\n"
                             "1001 1000.5 2000.25\r\n"
                             "\r\n"
                             "1002;1248.412;2035.774;154.902\n"
                             "P\xC3\xBC"
                             "3,\t-1.5 , 2e1\n"
                             "   K\xE4  1 2 3"; // Windows-1252 ä, no line end
    const std::vector<KnownPoint> p = parseKnownPoints(text);
    // Six lines give four points, as the comment and the blank line yield none. A failed count has
    // to end the test here, because the checks below index up to p[3].
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].name, "1001");
    EXPECT_EQ(p[0].y, 1000.5);
    EXPECT_EQ(p[0].x, 2000.25);
    EXPECT_FALSE(p[0].height);
    EXPECT_EQ(p[1].height, 154.902);
    EXPECT_EQ(p[2].name, "P\xFC"
                         "3"); // as the measurement file spells it
    EXPECT_EQ(p[2].y, -1.5);
    EXPECT_EQ(p[2].x, 20);
    EXPECT_EQ(p[3].name, "K\xE4");
    EXPECT_EQ(p[3].height, 3);
}

TEST(KnownPoints, ALineThatDoesNotFitNamesItsNumber) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A 1 2\nB 1\n", "Zeile 2: erwartet werden Name, Y, X"},
        {"A 1 2 3 4\n", "Zeile 1: erwartet werden Name, Y, X"},
        {"\n\nA 1 zwei\n", "Zeile 3: keine Zahl: zwei"},
        {"A 1,5 2,5\n", "Zeile 1: erwartet werden"}, // decimal comma splits the numbers
        {"A 1 nan\n", "Zeile 1: keine Zahl: nan"},
        {"A 1 2\nB 3 4\nA 5 6\n", "Zeile 3: Punkt A steht schon in Zeile 1"},
    };
    for (const auto& c : cases) {
        const std::string m = messageOf([&] { parseKnownPoints(c.text); });
        EXPECT_NE(m.find(c.message), std::string::npos) << c.text << " -> " << m;
        // rfind with start position 0 can match only at the beginning, so this tests a prefix,
        // whereas the find above accepts the fragment anywhere.
        EXPECT_EQ(m.rfind("Festpunktdatei, ", 0), 0u) << m;
    }
}

TEST(KnownPoints, AMissingFileIsAGermanMessage) {
    kaltest::TempDir dir;
    const std::string m = messageOf([&] { readKnownPoints(dir.path("fehlt.txt").string()); });
    EXPECT_NE(m.find("Datei nicht gefunden"), std::string::npos) << m;
}

// The target points are computed from a known transformation without noise, so the fit has to
// return it to within rounding.
TEST(Similarity, RecoversShiftRotationAndScale) {
    Similarity truth;
    const double angle = 0.3, scale = 1.0002;
    truth.a = scale * std::cos(angle);
    truth.b = scale * std::sin(angle);
    truth.ty = 5000;
    truth.tx = -200;
    std::vector<PlanePoint> from = {{0, 0}, {100, 10}, {30, 250}, {-40, 80}}, to;
    for (const PlanePoint& p : from)
        to.push_back(truth.apply(p));
    const Similarity s = fitSimilarity(from, to);
    EXPECT_NEAR(s.scale(), scale, 1e-12);
    for (const PlanePoint& p : from) {
        EXPECT_NEAR(s.apply(p).y, truth.apply(p).y, 1e-8);
        EXPECT_NEAR(s.apply(p).x, truth.apply(p).x, 1e-8);
    }
    // North turned towards east: a clockwise rotation of a quarter circle is 100 gon.
    const Similarity quarter = fitSimilarity({{0, 0}, {0, 1}}, {{0, 0}, {1, 0}});
    EXPECT_NEAR(quarter.rotationGon(), 100, 1e-9);
    // East turned by the same quarter circle points south, hence x = -1: apply() must turn in the
    // sense that rotationGon() reports.
    EXPECT_NEAR(quarter.apply({1, 0}).x, -1, 1e-12);
}

TEST(Similarity, NeedsTwoSeparatePoints) {
    EXPECT_THROW(fitSimilarity({{1, 1}}, {{2, 2}}), KaloviraError);
    // Two points in one place span no distance, which leaves rotation and scale undetermined
    // although the count of two is met.
    EXPECT_THROW(fitSimilarity({{1, 1}, {1, 1}}, {{2, 2}, {3, 3}}), KaloviraError);
}

TEST(FitToKnownPoints, FewerThanTwoCommonPointsIsRefused) {
    std::vector<GamaPoint> points = {{.name = "A", .y = 0.0, .x = 0.0},
                                     {.name = "B", .y = 10.0, .x = 0.0},
                                     {.name = "C"}}; // known, but not reached
    struct {
        std::vector<KnownPoint> known;
        const char* count;
    } cases[] = {
        {{}, "0 Punkt"},
        {{{"A", 5, 5}, {"X", 1, 1}}, "1 Punkt"},
        {{{"A", 5, 5}, {"C", 1, 1}}, "1 Punkt"},
    };
    for (const auto& c : cases) {
        // fitToKnownPoints works on the vector it is given, so each case starts from a fresh copy.
        std::vector<GamaPoint> copy = points;
        const std::string m = messageOf([&] { fitToKnownPoints(copy, c.known); });
        EXPECT_NE(m.find(c.count), std::string::npos) << m;
        EXPECT_NE(m.find("mindestens 2"), std::string::npos) << m;
    }
}

// A stays the origin and B, 100 m north of it, lands 100.002 m east: a turn of 100 gon with scale
// 1.00002. For C at y 50, x 50 this gives y = 1000 + 50.001 and x = 2000 - 50.001. Heights are
// only shifted, by 50 m, so C goes from 2 to 52.
TEST(FitToKnownPoints, TakesTheNetworkOntoTheKnownPointsAndFixesThem) {
    // The network turned by 100 gon and shifted; heights 50 m lower than the known ones.
    std::vector<GamaPoint> points = {
        {.name = "A", .y = 0.0, .x = 0.0, .height = 0.0},
        {.name = "B", .y = 0.0, .x = 100.0, .height = 1.0},
        {.name = "C", .y = 50.0, .x = 50.0, .height = 2.0},
        {.name = "D"}, // not reached, but known
        {.name = "E", .y = 10.0, .x = 0.0},
    };
    const std::vector<KnownPoint> known = {{"A", 1000, 2000, 50.0},
                                           {"B", 1100.002, 2000, 51.0},
                                           {"D", 7, 8, std::nullopt},
                                           {"Z", 0, 0, std::nullopt}};
    const KnownPointFit fit = fitToKnownPoints(points, known);
    EXPECT_EQ(fit.common, 2);
    EXPECT_NEAR(fit.rotationGon, 100, 1e-3);
    EXPECT_NEAR(fit.largestResidual, 0, 1e-9); // two points fit exactly

    EXPECT_TRUE(points[0].fixedPosition && points[0].fixedHeight);
    EXPECT_EQ(*points[1].y, 1100.002); // the known value, not the transformed one
    EXPECT_NEAR(*points[2].y, 1050.001, 1e-6);
    EXPECT_NEAR(*points[2].x, 1949.999, 1e-6);
    EXPECT_NEAR(*points[2].height, 52, 1e-9);
    EXPECT_FALSE(points[2].fixedPosition);
    // D had no coordinates and could not take part in the fit, yet it receives its known position
    // and is fixed there.
    EXPECT_EQ(*points[3].y, 7);
    EXPECT_TRUE(points[3].fixedPosition);
    EXPECT_FALSE(points[3].fixedHeight);
    EXPECT_FALSE(points[4].height);
}

// Each coordinate is finite by itself, but the difference between A and B is 2e308, above the
// largest double of about 1.8e308, so the arithmetic of the fit runs to infinity.
TEST(FitToKnownPoints, KnownPointsBeyondAnyNumberAreRefusedNotWrittenAsNaN) {
    // A typing slip in the exponent: the transformation would overflow.
    const std::vector<KnownPoint> known = {{"A", 1e308, 1e308, 1e308}, {"B", -1e308, -1e308}};
    std::vector<GamaPoint> points = {{.name = "A", .y = 0.0, .x = 0.0, .height = 0.0},
                                     {.name = "B", .y = 10.0, .x = 0.0},
                                     {.name = "C", .y = 5.0, .x = 5.0, .height = 1.0}};
    const std::string m = messageOf([&] { fitToKnownPoints(points, known); });
    EXPECT_NE(m.find("keine endlichen Koordinaten"), std::string::npos) << m;
}
