#pragma once
// Placing a station of unknown position from known points it observed with direction and
// distance: a plane similarity fit (least squares) of its polar points onto the known ones.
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

// None with fewer than two sightings of distinct points.
std::optional<StationPlacement> fitFreeStation(const std::vector<PolarSighting>& sightings);

} // namespace kal
