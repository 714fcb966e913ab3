#pragma once
// Every determination of every point, and from them the mean, the count and the spread (the
// largest distance of a determination from the mean), which shows a gross error.
#include "network/plane_geometry.h"

#include <cstdint>
#include <vector>

namespace kal {

class PointDeterminations {
  public:
    explicit PointDeterminations(std::size_t points) : first_(points, kNone) {}

    void add(std::uint32_t point, PlanePoint p);
    bool determined(std::uint32_t point) const { return first_[point] != kNone; }
    // The first determination: what the propagation builds on.
    PlanePoint first(std::uint32_t point) const { return all_[first_[point]].at; }
    // Points in the order they were first determined.
    const std::vector<std::uint32_t>& order() const { return order_; }

    struct Summary {
        PlanePoint mean;
        int count = 0;
        double spread = 0;
    };
    // One per point; `fixed` keeps its place (the origin), its spread measured from there.
    std::vector<Summary> summarize(std::uint32_t fixed, PlanePoint fixedAt) const;

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Entry {
        std::uint32_t point;
        PlanePoint at;
    };
    std::vector<std::uint32_t> first_; // index into all_
    std::vector<std::uint32_t> order_;
    std::vector<Entry> all_;
};

} // namespace kal
