// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The plane similarity transformation (shift, rotation, scale) fitted by least squares.
#include "network/plane_geometry.h"

#include <vector>

namespace kal {

// y' = a y - b x + ty, x' = b y + a x + tx.
struct Similarity {
    double a = 1, b = 0, ty = 0, tx = 0;

    PlanePoint apply(const PlanePoint& p) const;
    double scale() const;
    double rotationGon() const; // clockwise, [0, 400)
};

// The similarity taking `from` onto `to` (pairs by index) with the least sum of squared
// residuals. Needs at least two pairs whose `from` points are not all at one place; throws
// KaloviraError otherwise.
Similarity fitSimilarity(const std::vector<PlanePoint>& from, const std::vector<PlanePoint>& to);

} // namespace kal
