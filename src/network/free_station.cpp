// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/free_station.h"

#include "computations/face_means.h"
#include "network/propagation_tolerances.h"

#include <algorithm>
#include <complex>

namespace kal {

namespace {
// X + iY: a bearing t and distance d are then d·e^(it), a rotation a product.
using Plane = std::complex<double>;
Plane planeOf(PlanePoint p) {
    return {p.x, p.y};
}

struct Fit {
    Plane rotation; // unit
    Plane shift;
};

// The rotation and shift taking the polar points onto the known ones with the least sum of
// squares; none where either side lies in one place.
std::optional<Fit> rigidFit(const std::vector<PolarSighting>& s, const std::vector<char>& use) {
    Plane localMean, knownMean;
    double n = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (use[i]) {
            localMean += std::polar(s[i].distance, s[i].direction / kRho);
            knownMean += planeOf(s[i].known);
            n += 1;
        }
    localMean /= n;
    knownMean /= n;
    Plane cross;
    double norm = 0, knownNorm = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (use[i]) {
            const Plane l = std::polar(s[i].distance, s[i].direction / kRho) - localMean;
            const Plane k = planeOf(s[i].known) - knownMean;
            cross += k * std::conj(l);
            norm += std::norm(l);
            knownNorm += std::norm(k);
        }
    if (norm < kSamePlace * kSamePlace || knownNorm < kSamePlace * kSamePlace ||
        !(std::abs(cross) > 0))
        return std::nullopt;
    Fit f;
    f.rotation = cross / std::abs(cross);
    f.shift = knownMean - f.rotation * localMean;
    if (!std::isfinite(f.shift.real()) || !std::isfinite(f.shift.imag())) return std::nullopt;
    return f;
}

double misfit(const PolarSighting& s, const Fit& f) {
    return std::abs(f.shift + f.rotation * std::polar(s.distance, s.direction / kRho) -
                    planeOf(s.known));
}

} // namespace

std::optional<FreeStation> fitFreeStation(const std::vector<PolarSighting>& sightings) {
    if (sightings.size() < 2) return std::nullopt;
    std::vector<char> use(sightings.size(), 1);
    std::size_t inUse = sightings.size();
    std::optional<Fit> fit;
    // Leaves out the sighting that fits worst, one at a time, while three or more remain.
    while (true) {
        fit = rigidFit(sightings, use);
        if (!fit) return std::nullopt;
        std::size_t worst = 0;
        double worstRatio = 0;
        for (std::size_t i = 0; i < sightings.size(); ++i) {
            if (!use[i]) continue;
            const double ratio = misfit(sightings[i], *fit) / sightTolerance(sightings[i].distance);
            if (ratio > worstRatio) {
                worstRatio = ratio;
                worst = i;
            }
        }
        if (worstRatio <= 1) break;
        if (inUse <= 3) return std::nullopt; // no three agree, or two that contradict
        use[worst] = 0;
        --inUse;
    }
    FreeStation f;
    f.at.station = {fit->shift.imag(), fit->shift.real()};
    f.at.orientation = std::arg(fit->rotation) * kRho;
    NormiereGon(f.at.orientation);
    f.used = static_cast<int>(inUse);
    f.controlled = inUse >= 3;
    return f;
}

} // namespace kal
