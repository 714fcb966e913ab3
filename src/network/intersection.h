#pragma once
// A point seen by direction only from placed stations: the crossings of its rays.
#include "network/plane_geometry.h"

#include <vector>

namespace kal {

struct Ray {
    PlanePoint from;
    double bearing = 0; // gon
};

// The crossing of every pair of rays that meet ahead of both stations at an angle of more
// than kMinCrossingGon (flatter crossings would spread the point along the rays). Empty when
// no pair crosses well.
std::vector<PlanePoint> rayCrossings(const std::vector<Ray>& rays);

inline constexpr double kMinCrossingGon = 10;

} // namespace kal
