#include "network/plane_propagation.h"

#include "network/intersection.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kal {

PlanePropagation::PlanePropagation(const ObservedNetwork& net)
    : net_(net), points_(net.names.size()), blocks_(net.blocks.size()),
      queued_(net.blocks.size(), 0) {
    indexBlocksByPoint();
}

void PlanePropagation::indexBlocksByPoint() {
    const std::size_t n = net_.names.size();
    pointStart_.assign(n + 1, 0);
    auto eachLink = [&](auto&& visit) {
        for (std::uint32_t b = 0; b < net_.blocks.size(); ++b) {
            const ObservedBlock& blk = net_.blocks[b];
            visit(blk.station, b);
            for (std::uint32_t i = blk.first; i < blk.end; ++i)
                if (net_.targets[i].hasDirection()) visit(net_.targets[i].point, b);
        }
    };
    eachLink([&](std::uint32_t p, std::uint32_t) { ++pointStart_[p + 1]; });
    for (std::size_t p = 0; p < n; ++p)
        pointStart_[p + 1] += pointStart_[p];
    blocksOf_.resize(pointStart_[n]);
    std::vector<std::uint32_t> fill(pointStart_.begin(), pointStart_.end() - 1);
    eachLink([&](std::uint32_t p, std::uint32_t b) { blocksOf_[fill[p]++] = b; });
}

void PlanePropagation::run(std::uint32_t originBlock) {
    if (originBlock >= net_.blocks.size()) return;
    determine(net_.blocks[originBlock].station, {0, 0});
    place(originBlock, {{0, 0}, 0});
    do
        drainQueue();
    while (intersectUnknownPoints());
}

bool PlanePropagation::determine(std::uint32_t point, PlanePoint p) {
    // Huge numbers in a damaged file can carry a point past the largest double: that is no
    // determination.
    if (!std::isfinite(p.y) || !std::isfinite(p.x)) return false;
    const bool fresh = !points_.determined(point);
    points_.add(point, p);
    if (!fresh) return true;
    for (std::uint32_t k = pointStart_[point]; k < pointStart_[point + 1]; ++k) {
        const std::uint32_t b = blocksOf_[k];
        if (blocks_[b].placed || queued_[b]) continue;
        queued_[b] = 1;
        queue_.push_back(b);
        std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
    }
    return true;
}

void PlanePropagation::drainQueue() {
    while (!queue_.empty()) {
        std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
        const std::uint32_t b = queue_.back();
        queue_.pop_back();
        queued_[b] = 0;
        if (!blocks_[b].placed) tryPlace(b);
    }
}

bool PlanePropagation::tryPlace(std::uint32_t block) {
    const ObservedBlock& blk = net_.blocks[block];
    if (points_.determined(blk.station)) {
        const PlanePoint station = points_.first(blk.station);
        AngleMean orientation;
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net_.targets[i];
            if (!t.hasDirection() || t.point == blk.station || !points_.determined(t.point))
                continue;
            const PlanePoint target = points_.first(t.point);
            if (distanceBetween(station, target) < kSamePlace) continue;
            orientation.add(bearing(station, target) - t.direction);
        }
        if (orientation.count() == 0 || !std::isfinite(orientation.mean())) return false;
        place(block, {station, orientation.mean()});
        return true;
    }
    std::vector<PolarSighting> sightings;
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net_.targets[i];
        if (t.polar() && t.point != blk.station && points_.determined(t.point))
            sightings.push_back({t.direction, t.distance, points_.first(t.point)});
    }
    const auto fit = fitFreeStation(sightings);
    if (!fit || !std::isfinite(fit->orientation) || !determine(blk.station, fit->station))
        return false;
    place(block, *fit);
    return true;
}

void PlanePropagation::place(std::uint32_t block, StationPlacement at) {
    blocks_[block] = {true, at};
    const ObservedBlock& blk = net_.blocks[block];
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net_.targets[i];
        if (t.polar() && t.point != blk.station)
            determine(t.point, polarPoint(at.station, t.direction + at.orientation, t.distance));
    }
}

bool PlanePropagation::intersectUnknownPoints() {
    std::vector<std::pair<std::uint32_t, PlanePoint>> crossings;
    std::vector<Ray> rays;
    for (std::uint32_t p = 0; p < net_.names.size(); ++p) {
        if (points_.determined(p)) continue;
        rays.clear();
        for (std::uint32_t k = pointStart_[p]; k < pointStart_[p + 1]; ++k) {
            const std::uint32_t b = blocksOf_[k];
            const ObservedBlock& blk = net_.blocks[b];
            // A block seeing the point twice is listed twice, next to each other.
            if (k > pointStart_[p] && blocksOf_[k - 1] == b) continue;
            if (!blocks_[b].placed || blk.station == p) continue;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net_.targets[i];
                if (t.point == p && t.hasDirection())
                    rays.push_back(
                        {blocks_[b].at.station, t.direction + blocks_[b].at.orientation});
            }
        }
        if (rays.size() < 2) continue;
        for (const PlanePoint& c : rayCrossings(rays))
            crossings.emplace_back(p, c);
    }
    // Determined only now, so that one point's rays do not depend on another's crossing.
    // Another round only when a point became known: otherwise nothing would change.
    bool progress = false;
    for (const auto& [p, c] : crossings)
        progress = determine(p, c) || progress;
    return progress;
}

} // namespace kal
