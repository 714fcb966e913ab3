#pragma once
// Measurement files observed from known coordinates: directions and zenith distances in both
// faces (rounded to 0.1 mgon) and slope distances (to the millimetre), with the circle of
// every station turned by its own orientation.
#include "support/fixtures.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kaltest {

struct TruePoint {
    double y, x, h; // east, north, height
};

struct Occupation {
    std::string station;
    double orientation; // circle reading of north, gon
    std::vector<std::string> targets;
    double instrument = 1.55;
};

inline double gonOf(double radians) {
    double g = radians * 63.66197723675813;
    while (g < 0)
        g += 400;
    while (g >= 400)
        g -= 400;
    return g;
}

inline TargetSpec observed(const std::map<std::string, TruePoint>& points, const Occupation& o,
                           const std::string& target, double board = 1.3) {
    const TruePoint& a = points.at(o.station);
    const TruePoint& b = points.at(target);
    const double horizontal = std::hypot(b.y - a.y, b.x - a.x);
    const double rise = (b.h + board) - (a.h + o.instrument);
    const double hz = gonOf(std::atan2(b.y - a.y, b.x - a.x) - o.orientation / 63.66197723675813);
    const double zd = 100 - std::atan2(rise, horizontal) * 63.66197723675813;
    const auto round = [](double v, double unit) { return std::round(v / unit) * unit; };
    TargetSpec t;
    t.name = target;
    t.tafel = board;
    t.reflektor = board;
    t.hz1 = round(hz, 1e-4);
    t.hz2 = round(gonOf((hz + 200) / 63.66197723675813), 1e-4);
    t.zd1 = round(zd, 1e-4);
    t.zd2 = round(400 - zd, 1e-4);
    t.dist = round(std::hypot(horizontal, rise), 1e-3);
    return t;
}

// One block per occupation; `change` may spoil an observation before it is written.
inline std::string observedFile(const std::map<std::string, TruePoint>& points,
                                const std::vector<Occupation>& occupations) {
    BinBuilder b;
    for (const Occupation& o : occupations) {
        StationSpec s;
        s.name = o.station;
        s.fernrohr = o.instrument;
        for (const std::string& t : o.targets)
            s.targets.push_back(observed(points, o, t));
        b.station(s);
    }
    return b.bytes();
}

} // namespace kaltest
