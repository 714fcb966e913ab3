// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/height_propagation.h"
#include "network/plane_propagation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kal;

namespace {

// A value left at NaN was not observed: {2, 0} is a direction of 0 without a distance, which can
// serve an intersection but no polar point.
struct Sighting {
    std::uint32_t point;
    double direction = NAN, distance = NAN;
};

struct BlockOf {
    std::uint32_t station;
    std::vector<Sighting> targets;
};

// Flattens the blocks into the one target list they share. Each block owns the half-open range
// from first to end, so first is taken before its targets are appended and end after them.
// Stations and points are indices into names.
ObservedNetwork networkOf(std::vector<std::string> names, const std::vector<BlockOf>& blocks) {
    ObservedNetwork net;
    net.names = std::move(names);
    for (const BlockOf& b : blocks) {
        ObservedBlock blk;
        blk.station = b.station;
        blk.first = static_cast<std::uint32_t>(net.targets.size());
        for (const Sighting& s : b.targets) {
            ObservedTarget t;
            t.point = s.point;
            t.direction = s.direction;
            t.distance = s.distance;
            net.targets.push_back(t);
        }
        blk.end = static_cast<std::uint32_t>(net.targets.size());
        net.blocks.push_back(blk);
    }
    return net;
}

// Damaged files hold finite numbers too large for a survey: the propagation must end, and no
// point may be placed where a double overflows.
TEST(PlanePropagation, HugeDistancesNeitherHangNorPlaceAPointAtInfinity) {
    // In the first case A lies 1e308 north of O. A's reading of 200 back to O leaves its circle
    // unturned, so B would come to 2e308, above the largest double of about 1.8e308. In the
    // second, A lies 1e308 east and the rays to P meet at 1e308 / tan(11 gon), about 5.7e308. Both
    // times A itself still fits and must be placed.
    struct {
        const char* what;
        ObservedNetwork net;
        std::vector<bool> determined; // O, A, B/P
    } cases[] = {
        {"polar points chained beyond the largest number",
         networkOf({"O", "A", "B"}, {{0, {{1, 0, 1e308}}}, {1, {{0, 200}, {2, 0, 1e308}}}}),
         {true, true, false}},
        {"an intersection beyond the largest number",
         networkOf({"O", "A", "P"}, {{0, {{1, 100, 1e308}, {2, 0}}}, {1, {{0, 300}, {2, 389}}}}),
         {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanePropagation propagation(c.net);
        propagation.run(0);
        const PointDeterminations& points = propagation.determinations();
        for (std::uint32_t p = 0; p < c.determined.size(); ++p) {
            SCOPED_TRACE(c.net.names[p]);
            EXPECT_EQ(points.determined(p), c.determined[p]);
            // Coordinates are read only for a point that has a determination; the one that would
            // overflow must have none at all.
            if (points.determined(p)) {
                EXPECT_TRUE(std::isfinite(points.value(p).y) && std::isfinite(points.value(p).x));
            }
        }
    }
}

TEST(PointMeans, DeterminationsNearTheLargestNumberKeepAFiniteMean) {
    struct {
        const char* what;
        std::vector<double> values;
        double robust; // of the plane determinations: the median, then the mean of those near it
        // The two columns differ where a value lies far off: for 1, 2, 4 the median 2 has no near
        // neighbour and stands alone, while the heights average to 7/3. Summing 1e308 twice before
        // dividing would overflow, and so would the difference between 1.5e308 and -1.5e308.
        double mean;   // of the heights
    } cases[] = {
        {"ordinary", {1, 2, 4}, 2, 7.0 / 3},
        {"close together", {2, 2.01, 2.02}, 2.01, 2.01},
        {"two at 1e308", {1e308, 1e308}, 1e308, 1e308},
        {"opposite signs", {1.5e308, -1.5e308, 1.5e308}, 1.5e308, 0.5e308},
        {"two of opposite signs", {1.5e308, -1.5e308}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As plane coordinates of one point.
        PointDeterminations points(2);
        points.add(0, {0, 0});
        // The negated x puts the same values in reverse order, so the result must not depend on
        // the sign.
        for (double v : c.values)
            points.add(1, {v, -v});
        // The relative part of the tolerance serves values near 1e308, the absolute part the case
        // whose expected value is 0.
        EXPECT_NEAR(points.value(1).y, c.robust, 1e-12 + 1e-12 * std::fabs(c.robust));
        EXPECT_NEAR(points.value(1).x, -c.robust, 1e-12 + 1e-12 * std::fabs(c.robust));
        // Determinations left out of the robust mean still count: 1, 2, 4 gives 3.
        EXPECT_EQ(points.count(1), static_cast<int>(c.values.size()));

        // As heights of a point seen from the origin once per value.
        ObservedNetwork net = networkOf({"O", "A"}, {});
        for (double v : c.values) {
            // One block per value, each with a single target. The block is added before its
            // target, so the current size is its first index and size + 1 its end.
            net.blocks.push_back({0, 0, static_cast<std::uint32_t>(net.targets.size()),
                                  static_cast<std::uint32_t>(net.targets.size() + 1)});
            ObservedTarget t;
            t.point = 1;
            t.heightDifference = v;
            net.targets.push_back(t);
        }
        const auto heights = propagateHeights(net, {0, 0}, {0});
        ASSERT_TRUE(heights[1].has_value());
        EXPECT_NEAR(*heights[1], c.mean, 1e-12 + 1e-12 * std::fabs(c.mean));
    }
}

} // namespace
