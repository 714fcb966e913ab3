// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Shared constants and small formulas of the observation computations.
#include <cmath>
#include <string>

namespace kal {

// Gon to radians: divide by rho.
inline constexpr double kRho = 63.66197723675813;

// Height difference from station mark to target mark from the slope distance and the
// zenith distance (gon).
inline double derivedHeightDifference(double dZD0, double dDist, double dFernrohr, double dTafel) {
    return std::cos(dZD0 / kRho) * dDist + dFernrohr - dTafel;
}

// The date pieces shown as ddmmyy: day and month zero-padded to two, last two digits of year.
inline std::string twoDigitPiece(unsigned value, bool zeroFill) {
    std::string s = (zeroFill ? "00" : "") + std::to_string(value);
    return s.size() > 2 ? s.substr(s.size() - 2) : s;
}

} // namespace kal
