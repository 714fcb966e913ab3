// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/orientation.h"

#include "computations/face_means.h"
#include "network/plane_geometry.h"
#include "network/propagation_tolerances.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

// Brings a difference of angles into [-200, 200) gon.
double wrapped(double gon) {
    double d = std::fmod(gon + 200, 400.0);
    if (d < 0) d += 400;
    return d - 200;
}

struct Sight {
    double offset; // orientation of this sight less the reference, gon
    double weight;
    double distance;
};

double weightedMedian(std::vector<Sight> sights) {
    std::sort(sights.begin(), sights.end(),
              [](const Sight& a, const Sight& b) { return a.offset < b.offset; });
    double total = 0;
    for (const Sight& s : sights)
        total += s.weight;
    double run = 0;
    for (const Sight& s : sights) {
        run += s.weight;
        if (run >= total / 2) return s.offset;
    }
    return sights.back().offset;
}

} // namespace

std::optional<BlockOrientation> robustOrientation(const std::vector<OrientationSighting>& sights) {
    if (sights.empty()) return std::nullopt;
    // Offsets from the longest sight, so that values on both sides of 0/400 stay together.
    const auto longest =
        std::max_element(sights.begin(), sights.end(),
                         [](const OrientationSighting& a, const OrientationSighting& b) {
                             return a.distance < b.distance;
                         });
    const double reference = longest->bearing - longest->reading;
    std::vector<Sight> all;
    all.reserve(sights.size());
    for (const OrientationSighting& s : sights) {
        const double sigma = lateralStdev(s.distance) / std::max(s.distance, kSamePlace);
        all.push_back(
            {wrapped(s.bearing - s.reading - reference), 1 / (sigma * sigma), s.distance});
    }
    // Start at the weighted median, which no single sight can carry away, then take the
    // weighted mean of the sights within their tolerance of it, again until nothing changes.
    double centre = weightedMedian(all);
    std::vector<char> kept(all.size(), 0);
    for (int round = 0; round < 4; ++round) {
        double sum = 0, weights = 0;
        bool changed = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Sight& s = all[i];
            const double lateral = std::fabs(s.offset - centre) / kRho * s.distance;
            const char keep = lateral <= sightTolerance(s.distance) ? 1 : 0;
            changed = changed || keep != kept[i];
            kept[i] = keep;
            if (keep) {
                sum += s.weight * (s.offset - centre);
                weights += s.weight;
            }
        }
        if (weights == 0) break; // the median sight itself is always within
        centre += sum / weights;
        if (!changed && round > 0) break;
    }
    BlockOrientation o;
    o.used = static_cast<int>(std::count(kept.begin(), kept.end(), 1));
    o.rejected = static_cast<int>(all.size()) - o.used;
    o.value = reference + centre;
    NormiereGon(o.value);
    if (!std::isfinite(o.value)) return std::nullopt;
    return o;
}

} // namespace kal
