// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The least-squares check of the plane coordinates: every direction and horizontal distance
// between points of one part, each part held by its origin station and the orientation of
// its origin block, gross errors weighed down (robust_adjustment.h).
#include "network/gama_stdevs.h"
#include "network/network.h"
#include "network/observed_network.h"
#include "network/plane_geometry.h"
#include "network/plane_propagation.h"

#include <vector>

namespace kal {

// The state the adjustment starts from and moves: coordinates per point and orientations per
// block, each in its part's frame.
struct PlaneState {
    std::vector<PlanePoint> points;
    std::vector<int> partOf; // per point, -1: not reached
    std::vector<BlockPlacement> blocks;
    std::vector<std::uint32_t> datumPoint; // per part
    std::vector<std::uint32_t> datumBlock; // per part
};

struct PlaneAdjustment {
    bool solved = false;
    std::vector<NetworkObservation> observations; // block and point indexes of the file
    // Per point, the largest standard deviation of its position relative to the nearest
    // station that observed it, m; NaN where not adjusted.
    std::vector<double> stdev;
    std::vector<std::uint8_t> check; // per point: see pointChecks
};

// Adjusts `state` in place; where the equations cannot be solved it is left as it was.
// `unseenLimit`: how far an error the test cannot find may move a point unseen, m.
PlaneAdjustment adjustPlane(const ObservedNetwork& net, PlaneState& state, const GamaStdevs& stdevs,
                            double unseenLimit);

// What a direction, a horizontal distance and a height difference are worth, for the
// adjustment. A single-face reading the set-up cannot correct counts kOneFaceFactor times
// less exact, as it does in the Gama export.
inline constexpr double kOneFaceFactor = 5;
inline constexpr double kCentring = 0.001; // m, of instrument and of target
double directionStdev(const GamaStdevs& s, const ObservedTarget& t, double distance); // rad
double distanceStdev(const GamaStdevs& s, double distance);                           // m
double heightDifferenceStdev(const GamaStdevs& s, const ObservedTarget& t);           // m

} // namespace kal
