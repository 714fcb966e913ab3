#include "network/intersection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kal {

namespace {

// Pairs of the first rays only: a point sighted very often needs no more crossings.
constexpr std::size_t kMaxRays = 12;

std::optional<PlanePoint> crossing(const Ray& a, const Ray& b) {
    const double ta = a.bearing / kRho, tb = b.bearing / kRho;
    const double ay = std::sin(ta), ax = std::cos(ta);
    const double by = std::sin(tb), bx = std::cos(tb);
    const double det = ay * bx - ax * by; // sine of the crossing angle
    if (std::fabs(det) < std::sin(kMinCrossingGon / kRho)) return std::nullopt;
    const double dy = b.from.y - a.from.y, dx = b.from.x - a.from.x;
    const double s = (dy * bx - dx * by) / det; // along a
    const double u = (dy * ax - dx * ay) / det; // along b
    if (s <= kSamePlace || u <= kSamePlace) return std::nullopt;
    const PlanePoint p{a.from.y + s * ay, a.from.x + s * ax};
    if (!std::isfinite(p.y) || !std::isfinite(p.x)) return std::nullopt; // beyond any number
    return p;
}

} // namespace

std::vector<PlanePoint> rayCrossings(const std::vector<Ray>& rays) {
    std::vector<PlanePoint> out;
    const std::size_t n = std::min(rays.size(), kMaxRays);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (auto p = crossing(rays[i], rays[j])) out.push_back(*p);
    return out;
}

} // namespace kal
