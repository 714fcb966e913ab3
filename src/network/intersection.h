// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A point seen by direction only from placed stations: where its rays cross.
#include "network/plane_geometry.h"

#include <optional>
#include <vector>

namespace kal {

struct Ray {
    PlanePoint from;
    double bearing = 0; // gon
};

struct Intersection {
    PlanePoint point;         // the crossing of the best pair
    double expectedError = 0; // m, of that crossing from the assumed direction accuracy
    // Further crossings of other rays with the best pair's that place the point about as well
    // and agree with it: each a determination of its own.
    std::vector<PlanePoint> checks;
};

// Among the pairs of rays whose crossing places the point within kIntersectionTolerance (a
// flat crossing spreads it along the rays, long rays spread it across), the one most other
// rays agree with, and of those the best. None where no pair crosses ahead of both stations
// well enough.
std::optional<Intersection> intersect(const std::vector<Ray>& rays);

} // namespace kal
