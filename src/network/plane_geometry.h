// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Plane geometry of the local system: Y east, X north, bearings in gon clockwise from north.
#include "computations/face_means.h"
#include "computations/geodesy.h"

#include <cmath>

namespace kal {

struct PlanePoint {
    double y = 0;
    double x = 0;
};

inline double distanceBetween(PlanePoint a, PlanePoint b) {
    return std::hypot(b.y - a.y, b.x - a.x);
}

// Bearing from a to b, gon in [0, 400).
inline double bearing(PlanePoint a, PlanePoint b) {
    double t = std::atan2(b.y - a.y, b.x - a.x) * kRho;
    NormiereGon(t);
    return t;
}

inline PlanePoint polarPoint(PlanePoint from, double bearingGon, double distance) {
    const double t = bearingGon / kRho;
    return {from.y + distance * std::sin(t), from.x + distance * std::cos(t)};
}

// Mean of angles (gon) as the direction of the sum of their unit vectors, so that values on
// both sides of 0/400 average to a value near 0, not near 200.
class AngleMean {
  public:
    void add(double gon) {
        sin_ += std::sin(gon / kRho);
        cos_ += std::cos(gon / kRho);
        ++count_;
    }
    int count() const { return count_; }
    double mean() const {
        double t = std::atan2(sin_, cos_) * kRho;
        NormiereGon(t);
        return t;
    }

  private:
    double sin_ = 0, cos_ = 0;
    int count_ = 0;
};

// Below this a distance counts as zero (two points in one place).
inline constexpr double kSamePlace = 1e-4;

} // namespace kal
