#include "network/point_determinations.h"

#include "network/running_mean.h"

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
    std::vector<RunningMean> y(first_.size()), x(first_.size());
    for (const Entry& e : all_) {
        y[e.point].add(e.at.y);
        x[e.point].add(e.at.x);
    }
    std::vector<Summary> s(first_.size());
    for (std::size_t p = 0; p < s.size(); ++p)
        s[p] = {{y[p].value(), x[p].value()}, y[p].count(), 0};
    if (fixed < s.size() && s[fixed].count > 0) s[fixed].mean = fixedAt;
    for (const Entry& e : all_)
        s[e.point].spread = std::max(s[e.point].spread, distanceBetween(e.at, s[e.point].mean));
    return s;
}

} // namespace kal
