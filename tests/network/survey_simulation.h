#pragma once
// Generated field data of networks with known coordinates: each occupation turns the true
// geometry into circle readings, zenith and slope distances with millimetre noise.
#include "support/fixtures.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kaltest {

struct TruePoint {
    double y = 0, x = 0, h = 0;
};
using TruePoints = std::map<std::string, TruePoint>;

enum class Sighting {
    BothFaces,     // direction, zenith and slope distance in both faces
    FaceTwoOnly,   // the same, read in face II only
    DirectionOnly, // both faces, no distance
};

struct Occupation {
    std::string station;
    double circle = 0; // orientation of the circle: bearing minus reading, gon
    std::vector<std::pair<std::string, Sighting>> targets;
};

inline double toGon(double rad) {
    return rad * 200 / M_PI;
}
inline double wrapGon(double g) {
    g = std::fmod(g, 400.0);
    return g < 0 ? g + 400 : g;
}

class SurveySimulator {
  public:
    explicit SurveySimulator(const TruePoints& truth, unsigned seed = 7,
                             double directionNoiseGon = 0.0003, double distanceNoise = 0.001)
        : truth_(truth), rng_(seed), dirNoise_(0, directionNoiseGon), distNoise_(0, distanceNoise) {
    }

    StationSpec station(const Occupation& o) {
        const TruePoint& s = truth_.at(o.station);
        StationSpec st;
        st.name = o.station;
        st.fernrohr = 1.55;
        for (const auto& [name, kind] : o.targets) {
            const TruePoint& p = truth_.at(name);
            TargetSpec t;
            t.name = name;
            t.tafel = 1.3;
            const double dy = p.y - s.y, dx = p.x - s.x;
            const double reading = wrapGon(toGon(std::atan2(dy, dx)) - o.circle + dirNoise_(rng_));
            const double horizontal = std::hypot(dy, dx);
            const double vertical = p.h + t.tafel - (s.h + st.fernrohr);
            const double zenith = toGon(std::atan2(horizontal, vertical));
            const double slope = std::hypot(horizontal, vertical) + distNoise_(rng_);
            t.hz1 = reading;
            t.hz2 = wrapGon(reading + 200 + dirNoise_(rng_));
            t.zd1 = zenith;
            t.zd2 = 400 - zenith;
            if (kind == Sighting::FaceTwoOnly) {
                t.hz1 = -1;
                t.zd1 = 0;
            }
            if (kind != Sighting::DirectionOnly) t.dist = slope;
            st.targets.push_back(t);
        }
        return st;
    }

    std::string file(const std::vector<Occupation>& occupations) {
        BinBuilder b;
        for (const Occupation& o : occupations)
            b.station(station(o));
        return b.bytes();
    }

  private:
    TruePoints truth_;
    std::mt19937 rng_;
    std::normal_distribution<double> dirNoise_, distNoise_;
};

} // namespace kaltest
