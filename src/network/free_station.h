// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Placing a station of unknown position from known points it observed with direction and
// distance: a plane fit (shift and rotation; the distances keep their scale) of its polar
// points onto the known ones, checked point by point.
#include "network/plane_geometry.h"

#include <optional>
#include <vector>

namespace kal {

struct PolarSighting {
    double direction = 0; // circle reading, gon
    double distance = 0;  // horizontal, m
    PlanePoint known;     // the target's coordinates
};

struct StationPlacement {
    PlanePoint station;
    double orientation = 0; // gon added to a circle reading to get the bearing
};

struct FreeStation {
    StationPlacement at;
    int used = 0;            // known points that agree with the fit
    bool controlled = false; // three or more agree: one wrong sight would show
};

// Three or more known points: the fit on those that agree within their tolerance, at least
// three. Two: only when they agree with their own distance apart, and then uncontrolled.
// None otherwise (fewer than two, or sightings that contradict each other).
std::optional<FreeStation> fitFreeStation(const std::vector<PolarSighting>& sightings);

} // namespace kal
