// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A-priori standard deviations of the observations written for the adjustment.
namespace kal {

struct GamaStdevs {
    double directionMgon = 1; // horizontal directions, mgon
    double distanceMm = 3;    // distances: constant part, mm
    double distancePpm = 2;   // distances: part proportional to the length, mm per km
    double zenithMgon = 1;    // zenith angles, mgon
};

// All parts usable as weights: finite, angles above 0, distance parts 0 or more and not both 0.
bool usableStdevs(const GamaStdevs& s);

} // namespace kal
