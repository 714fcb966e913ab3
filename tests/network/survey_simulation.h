// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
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
    FaceOneOnly,   // the same, read in face I only
    FaceTwoOnly,   // the same, read in face II only
    DirectionOnly, // both faces, no distance
    ZenithOnly,    // both faces of the zenith distance, nothing else
};

// Errors of the instrument that both faces cancel: the index error of the zenith distances
// and the collimation of the directions, gon.
struct InstrumentErrors {
    double index = 0;
    double collimation = 0;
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
                             double directionNoiseGon = 0.0003, double distanceNoise = 0.001,
                             InstrumentErrors instrument = {})
        : truth_(truth), rng_(seed), dirNoise_(0, directionNoiseGon), distNoise_(0, distanceNoise),
          instrument_(instrument) {}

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
            t.hz1 = wrapGon(reading + instrument_.collimation);
            t.hz2 = wrapGon(reading + 200 - instrument_.collimation + dirNoise_(rng_));
            t.zd1 = zenith + instrument_.index;
            t.zd2 = 400 - zenith + instrument_.index;
            if (kind == Sighting::FaceTwoOnly) {
                t.hz1 = -1;
                t.zd1 = 0;
            }
            if (kind == Sighting::FaceOneOnly) {
                t.hz2 = -1;
                t.zd2 = 0;
            }
            if (kind == Sighting::ZenithOnly) t.hz1 = t.hz2 = -1;
            if (kind != Sighting::DirectionOnly && kind != Sighting::ZenithOnly) t.dist = slope;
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
    InstrumentErrors instrument_;
};

// A small network shared by the coordinate and sketch tests: stations A to D, points P1 to P5
// and others around them, and U1 to U3 far away in a part of their own.
inline TruePoints gridTruth() {
    TruePoints t;
    const char* names[] = {"A",  "B", "C", "D",  "P1", "P2", "P3", "P4",
                           "P5", "F", "Q", "U1", "U2", "U3", "R"};
    const double at[][3] = {{0, 0, 10},      {420, 30, 12},   {450, 380, 15}, {-20, 400, 11},
                            {200, 150, 9},   {310, 260, 14},  {90, 300, 13},  {250, -80, 8},
                            {-120, 180, 10}, {700, 200, 16},  {900, 320, 17}, {5000, 5000, 0},
                            {5100, 5050, 1}, {5050, 5200, 2}, {600, 520, 18}};
    for (std::size_t i = 0; i < std::size(names); ++i)
        t[names[i]] = {at[i][0], at[i][1], at[i][2]};
    return t;
}

// A, B and C of gridTruth occupied twice, each time with another circle orientation.
inline std::vector<Occupation> repeatedOccupations() {
    constexpr auto Both = Sighting::BothFaces;
    return {
        {"A", 0, {{"B", Both}, {"P1", Both}, {"P4", Both}, {"D", Both}}},
        {"B", 150, {{"A", Both}, {"C", Both}, {"P2", Both}, {"P4", Both}}},
        {"C", 333, {{"B", Both}, {"D", Both}, {"P2", Both}, {"P3", Both}}},
        {"D", 12, {{"C", Both}, {"A", Both}, {"P3", Both}, {"P5", Both}}},
        {"A", 271, {{"P5", Both}, {"P1", Both}, {"C", Both}, {"B", Both}}},
        {"B", 399.5, {{"P1", Both}, {"C", Both}, {"D", Both}}},
        {"C", 88, {{"A", Both}, {"P1", Both}, {"P2", Both}}},
    };
}

} // namespace kaltest
