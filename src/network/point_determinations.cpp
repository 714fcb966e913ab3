#include "network/point_determinations.h"

#include <algorithm>

namespace kal {

void PointDeterminations::add(std::uint32_t point, PlanePoint p) {
    if (first_[point] == kNone) {
        first_[point] = static_cast<std::uint32_t>(all_.size());
        order_.push_back(point);
    }
    all_.push_back({point, p});
}

std::vector<PointDeterminations::Summary> PointDeterminations::summarize(std::uint32_t fixed,
                                                                         PlanePoint fixedAt) const {
    std::vector<Summary> s(first_.size());
    for (const Entry& e : all_) {
        s[e.point].mean.y += e.at.y;
        s[e.point].mean.x += e.at.x;
        ++s[e.point].count;
    }
    for (Summary& m : s)
        if (m.count > 0) {
            m.mean.y /= m.count;
            m.mean.x /= m.count;
        }
    if (fixed < s.size() && s[fixed].count > 0) s[fixed].mean = fixedAt;
    for (const Entry& e : all_)
        s[e.point].spread = std::max(s[e.point].spread, distanceBetween(e.at, s[e.point].mean));
    return s;
}

} // namespace kal
