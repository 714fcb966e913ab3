#include "network/free_station.h"

#include <complex>

namespace kal {

namespace {
// X + iY: a bearing t and distance d are then d·e^(it), a rotation a product.
using Plane = std::complex<double>;
Plane planeOf(PlanePoint p) {
    return {p.x, p.y};
}
} // namespace

std::optional<StationPlacement> fitFreeStation(const std::vector<PolarSighting>& sightings) {
    if (sightings.size() < 2) return std::nullopt;
    Plane localMean, knownMean;
    for (const PolarSighting& s : sightings) {
        localMean += std::polar(s.distance, s.direction / kRho);
        knownMean += planeOf(s.known);
    }
    const double n = static_cast<double>(sightings.size());
    localMean /= n;
    knownMean /= n;
    Plane cross;
    double norm = 0, knownNorm = 0;
    for (const PolarSighting& s : sightings) {
        const Plane l = std::polar(s.distance, s.direction / kRho) - localMean;
        const Plane k = planeOf(s.known) - knownMean;
        cross += k * std::conj(l);
        norm += std::norm(l);
        knownNorm += std::norm(k);
    }
    // All sightings in one place on either side: no rotation can be told.
    if (norm < kSamePlace * kSamePlace || knownNorm < kSamePlace * kSamePlace) return std::nullopt;
    const Plane c = cross / norm; // scale · e^(i·orientation)
    const Plane t = knownMean - c * localMean;
    StationPlacement p;
    p.station = {t.imag(), t.real()};
    p.orientation = std::arg(c) * kRho;
    NormiereGon(p.orientation);
    return p;
}

} // namespace kal
