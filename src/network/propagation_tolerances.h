// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What the approximate coordinates take as agreement. They are checks against gross errors,
// not statistics: the least-squares check after them weighs the observations properly.
#include "computations/geodesy.h"

#include <cmath>

namespace kal {

// Two determinations of a point, or a known point and its sighting, agree within this plus
// the lateral effect of kAngleTolerance over the sight.
inline constexpr double kPointTolerance = 0.03;  // m
inline constexpr double kAngleTolerance = 0.003; // gon

// What a direction is assumed to be worth before the adjustment: the angle and the centring
// of instrument and target, which weigh most on short sights.
inline constexpr double kAssumedDirectionStdev = 0.001; // gon
inline constexpr double kAssumedCentring = 0.001;       // m

// An intersection is taken only where its best pair of rays places the point this well.
inline constexpr double kIntersectionTolerance = 0.05; // m

inline double sightTolerance(double distance) {
    return kPointTolerance + distance * kAngleTolerance / kRho;
}

// Lateral standard deviation of a ray at `distance`, m.
inline double lateralStdev(double distance) {
    return std::hypot(distance * kAssumedDirectionStdev / kRho, kAssumedCentring);
}

} // namespace kal
