// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Every determination of every point and the value further work builds on: the robust mean
// of the determinations so far (the median, then the mean of those near it), so that one
// gross error does not carry a point away. The spread (the largest distance of a
// determination from the value) shows a gross error.
#include "network/plane_geometry.h"

#include <cstdint>
#include <vector>

namespace kal {

class PointDeterminations {
  public:
    explicit PointDeterminations(std::size_t points)
        : head_(points, kNone), value_(points), count_(points, 0) {}

    void add(std::uint32_t point, PlanePoint p);
    bool determined(std::uint32_t point) const { return count_[point] > 0; }
    int count(std::uint32_t point) const { return count_[point]; }
    PlanePoint value(std::uint32_t point) const { return value_[point]; }
    // Forgets the point's determinations (a part given up).
    void clear(std::uint32_t point);
    // Moves every determination of the point (a part joined to another).
    template <class Transform> void transform(std::uint32_t point, const Transform& f) {
        for (std::uint32_t e = head_[point]; e != kNone; e = all_[e].next)
            all_[e].at = f(all_[e].at);
        value_[point] = f(value_[point]);
    }
    template <class Visit> void forEach(std::uint32_t point, const Visit& visit) const {
        for (std::uint32_t e = head_[point]; e != kNone; e = all_[e].next)
            visit(all_[e].at);
    }
    // Largest distance of a determination from `from`.
    double spread(std::uint32_t point, PlanePoint from) const;

  private:
    void update(std::uint32_t point);

    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Entry {
        PlanePoint at;
        std::uint32_t next;
    };
    std::vector<std::uint32_t> head_; // the latest determination of each point
    std::vector<PlanePoint> value_;
    std::vector<int> count_;
    std::vector<Entry> all_;
    std::vector<PlanePoint> scratch_;
};

} // namespace kal
