// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/point_determinations.h"

#include "network/propagation_tolerances.h"
#include "network/running_mean.h"

#include <algorithm>
#include <bit>

namespace kal {

namespace {

double medianOf(std::vector<double>& v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2 == 1) return *mid;
    return *mid / 2 + *std::max_element(v.begin(), mid) / 2;
}

} // namespace

void PointDeterminations::add(std::uint32_t point, PlanePoint p) {
    all_.push_back({p, head_[point]});
    head_[point] = static_cast<std::uint32_t>(all_.size() - 1);
    ++count_[point];
    update(point);
}

void PointDeterminations::clear(std::uint32_t point) {
    head_[point] = kNone;
    count_[point] = 0;
    value_[point] = {};
}

void PointDeterminations::update(std::uint32_t point) {
    const int n = count_[point];
    if (n == 1) {
        value_[point] = all_[head_[point]].at;
        return;
    }
    // A point seen thousands of times (a damaged file) would cost its count squared: beyond
    // a few the value is taken anew only at each doubling.
    if (n > 16 && !std::has_single_bit(static_cast<unsigned>(n))) return;
    scratch_.clear();
    for (std::uint32_t e = head_[point]; e != kNone; e = all_[e].next)
        scratch_.push_back(all_[e].at);
    PlanePoint centre;
    if (n >= 3) {
        std::vector<double> ys, xs;
        ys.reserve(scratch_.size());
        xs.reserve(scratch_.size());
        for (const PlanePoint& q : scratch_) {
            ys.push_back(q.y);
            xs.push_back(q.x);
        }
        centre = {medianOf(ys), medianOf(xs)};
    } else {
        // Two that disagree cannot tell which is wrong: their mean, and the spread shows it.
        centre = {scratch_[0].y / 2 + scratch_[1].y / 2, scratch_[0].x / 2 + scratch_[1].x / 2};
    }
    RunningMean y, x;
    for (const PlanePoint& q : scratch_)
        if (n < 3 || distanceBetween(q, centre) <= kPointTolerance) {
            y.add(q.y);
            x.add(q.x);
        }
    value_[point] = y.count() > 0 ? PlanePoint{y.value(), x.value()} : centre;
}

double PointDeterminations::spread(std::uint32_t point, PlanePoint from) const {
    double s = 0;
    for (std::uint32_t e = head_[point]; e != kNone; e = all_[e].next)
        s = std::max(s, distanceBetween(all_[e].at, from));
    return s;
}

} // namespace kal
