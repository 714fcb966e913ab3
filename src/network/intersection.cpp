// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/intersection.h"

#include "network/propagation_tolerances.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kal {

namespace {

// Pairs of the first rays only: a point sighted very often needs no more.
constexpr std::size_t kMaxRays = 12;

struct Crossing {
    PlanePoint p;
    double error;
};

std::optional<Crossing> crossing(const Ray& a, const Ray& b) {
    const double ta = a.bearing / kRho, tb = b.bearing / kRho;
    const double ay = std::sin(ta), ax = std::cos(ta);
    const double by = std::sin(tb), bx = std::cos(tb);
    const double det = ay * bx - ax * by; // sine of the crossing angle
    if (!(std::fabs(det) > 1e-9)) return std::nullopt;
    const double dy = b.from.y - a.from.y, dx = b.from.x - a.from.x;
    const double s = (dy * bx - dx * by) / det; // along a
    const double u = (dy * ax - dx * ay) / det; // along b
    if (!(s > kSamePlace && u > kSamePlace)) return std::nullopt;
    const PlanePoint p{a.from.y + s * ay, a.from.x + s * ax};
    if (!std::isfinite(p.y) || !std::isfinite(p.x)) return std::nullopt; // beyond any number
    // Each ray's lateral uncertainty, carried to the crossing by the angle between them.
    const double error = std::hypot(lateralStdev(s), lateralStdev(u)) / std::fabs(det);
    if (!std::isfinite(error)) return std::nullopt;
    return Crossing{p, error};
}

// The crossings of ray k with rays a and b, the better one, where it places the point well.
std::optional<Crossing> checkCrossing(const std::vector<Ray>& rays, std::size_t k, std::size_t a,
                                      std::size_t b) {
    std::optional<Crossing> check;
    for (std::size_t other : {a, b})
        if (auto c = crossing(rays[k], rays[other]); c && (!check || c->error < check->error))
            check = c;
    if (check && check->error <= kIntersectionTolerance) return check;
    return std::nullopt;
}

} // namespace

std::optional<Intersection> intersect(const std::vector<Ray>& rays) {
    const std::size_t n = std::min(rays.size(), kMaxRays);
    std::optional<Intersection> best;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto c = crossing(rays[i], rays[j]);
            if (!c || c->error > kIntersectionTolerance) continue;
            Intersection candidate{c->p, c->error, {}};
            for (std::size_t k = 0; k < n; ++k) {
                if (k == i || k == j) continue;
                const auto check = checkCrossing(rays, k, i, j);
                if (check && distanceBetween(check->p, c->p) <= kPointTolerance)
                    candidate.checks.push_back(check->p);
            }
            if (!best || candidate.checks.size() > best->checks.size() ||
                (candidate.checks.size() == best->checks.size() &&
                 candidate.expectedError < best->expectedError))
                best = std::move(candidate);
        }
    return best;
}

} // namespace kal
