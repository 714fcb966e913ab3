// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A survey generated from a seed: stations on a loop with detail points around them, each
// station occupied once or twice in shuffled order, with an instrument whose faces disagree,
// readings in one face only, and by chance a set-up of zenith distances only first in the
// file, a short sight read wrong, a free station on two points, a knob target seen by
// direction only, and up to three gross errors planted anywhere else.
#include "survey_simulation.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace kaltest {

struct GeneratedSurvey {
    TruePoints truth;
    std::string file;
    std::vector<std::string> planted; // what was made wrong, for messages
};

inline GeneratedSurvey generatedSurvey(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto chance = [&](double p) { return unit(rng) < p; };
    GeneratedSurvey g;
    TruePoints& truth = g.truth;

    const int stations = 6 + static_cast<int>(rng() % 4);
    std::vector<std::string> loop;
    for (int i = 0; i < stations; ++i) {
        const double angle = 2 * M_PI * i / stations + 0.3 * (unit(rng) - 0.5);
        const double radius = 250 + 100 * unit(rng);
        const std::string name = "S" + std::to_string(i + 1);
        truth[name] = {radius * std::sin(angle), radius * std::cos(angle), 100 + 20 * unit(rng)};
        loop.push_back(name);
    }
    const int details = 12 + static_cast<int>(rng() % 12);
    std::vector<std::string> detail;
    for (int i = 0; i < details; ++i) {
        const std::string name = "P" + std::to_string(i + 1);
        truth[name] = {500 * (unit(rng) - 0.5), 500 * (unit(rng) - 0.5), 95 + 30 * unit(rng)};
        detail.push_back(name);
    }
    auto distance = [&](const std::string& a, const std::string& b) {
        return std::hypot(truth[a].y - truth[b].y, truth[a].x - truth[b].x);
    };

    std::vector<Occupation> occ;
    std::vector<char> seenPolar(static_cast<std::size_t>(details), 0);
    for (int i = 0; i < stations; ++i) {
        const int times = chance(0.4) ? 2 : 1;
        for (int t = 0; t < times; ++t) {
            Occupation o{loop[static_cast<std::size_t>(i)], 400 * unit(rng), {}};
            o.targets.push_back(
                {loop[static_cast<std::size_t>((i + 1) % stations)], Sighting::BothFaces});
            o.targets.push_back({loop[static_cast<std::size_t>((i + stations - 1) % stations)],
                                 Sighting::BothFaces});
            if (chance(0.5))
                o.targets.push_back(
                    {loop[static_cast<std::size_t>((i + 2) % stations)], Sighting::BothFaces});
            for (int k = 0; k < details; ++k) {
                const std::string& p = detail[static_cast<std::size_t>(k)];
                if (distance(o.station, p) > 350 || !chance(0.45)) continue;
                const double kind = unit(rng);
                const Sighting s = kind < 0.08   ? Sighting::FaceOneOnly
                                   : kind < 0.16 ? Sighting::FaceTwoOnly
                                   : kind < 0.2  ? Sighting::DirectionOnly
                                                 : Sighting::BothFaces;
                if (s != Sighting::DirectionOnly) seenPolar[static_cast<std::size_t>(k)] = 1;
                o.targets.push_back({p, s});
            }
            occ.push_back(o);
        }
    }
    // Every detail point once polar at least, from its nearest station.
    for (int k = 0; k < details; ++k) {
        if (seenPolar[static_cast<std::size_t>(k)]) continue;
        const std::string& p = detail[static_cast<std::size_t>(k)];
        std::size_t nearest = 0;
        for (std::size_t o = 1; o < occ.size(); ++o)
            if (distance(occ[o].station, p) < distance(occ[nearest].station, p)) nearest = o;
        occ[nearest].targets.push_back({p, Sighting::BothFaces});
    }

    if (chance(0.4)) {
        // A point 8 to 15 m from a station, then read 20 to 40 mgon wrong from there again.
        const std::string& s = loop[0];
        const double d = 8 + 7 * unit(rng), a = 2 * M_PI * unit(rng);
        truth["N"] = {truth[s].y + d * std::sin(a), truth[s].x + d * std::cos(a), truth[s].h};
        occ[0].targets.push_back({"N", Sighting::BothFaces});
        Occupation again{s, 400 * unit(rng), {{"N", Sighting::BothFaces}}};
        again.targets.push_back({loop[1], Sighting::BothFaces});
        again.targets.push_back(
            {loop[static_cast<std::size_t>(stations - 1)], Sighting::BothFaces});
        again.targets.push_back({detail[0], Sighting::BothFaces});
        occ.push_back(again);
    }
    if (chance(0.3)) {
        // A free station on two points that nobody else sees, with a new point.
        truth["F"] = {truth[loop[1]].y + 60, truth[loop[1]].x - 40, 110};
        truth["Q"] = {truth["F"].y + 30, truth["F"].x + 70, 112};
        occ.push_back({"F",
                       400 * unit(rng),
                       {{loop[1], Sighting::BothFaces},
                        {loop[2], Sighting::BothFaces},
                        {"Q", Sighting::BothFaces}}});
    }
    if (chance(0.3)) {
        // A knob target seen by direction only from three stations.
        truth["KN"] = {40 * unit(rng), 40 * unit(rng), 150};
        for (int i = 0; i < 3; ++i)
            occ[static_cast<std::size_t>(i)].targets.push_back({"KN", Sighting::DirectionOnly});
    }
    std::shuffle(occ.begin(), occ.end(), rng);
    if (chance(0.3)) {
        occ.insert(
            occ.begin(),
            Occupation{
                loop[0], 0, {{loop[1], Sighting::ZenithOnly}, {detail[0], Sighting::ZenithOnly}}});
    }

    const InstrumentErrors instrument{0.003 * (unit(rng) - 0.5), 0.003 * (unit(rng) - 0.5)};
    SurveySimulator sim(truth, seed, 0.0003, 0.001, instrument);
    std::vector<StationSpec> specs;
    specs.reserve(occ.size());
    for (const Occupation& o : occ)
        specs.push_back(sim.station(o));
    const int errors = static_cast<int>(rng() % 4);
    for (int e = 0; e < errors; ++e) {
        const std::size_t b = rng() % specs.size();
        // The free station stays right: on two points nothing could find its error.
        if (specs[b].name == "F" || specs[b].targets.empty()) continue;
        TargetSpec& t = specs[b].targets[rng() % specs[b].targets.size()];
        if (t.dist > 0 && chance(0.5)) {
            const double wrong = (chance(0.5) ? 1 : -1) * (0.05 + 0.45 * unit(rng));
            t.dist += wrong;
            g.planted.push_back(specs[b].name + " " + t.name + " distance " +
                                std::to_string(wrong));
        } else if (t.hz1 >= 0 || t.hz2 >= 0) {
            const double wrong = (chance(0.5) ? 1 : -1) * (0.02 + 0.18 * unit(rng));
            if (t.hz1 >= 0) t.hz1 = wrapGon(t.hz1 + wrong);
            if (t.hz2 >= 0) t.hz2 = wrapGon(t.hz2 + wrong);
            g.planted.push_back(specs[b].name + " " + t.name + " direction " +
                                std::to_string(wrong));
        }
    }
    if (truth.count("N")) {
        // The short sight of the second set-up read wrong.
        for (StationSpec& s : specs)
            if (s.name == loop[0] && !s.targets.empty() && s.targets[0].name == "N") {
                const double wrong = 0.02 + 0.02 * unit(rng);
                s.targets[0].hz1 = wrapGon(s.targets[0].hz1 + wrong);
                s.targets[0].hz2 = wrapGon(s.targets[0].hz2 + wrong);
                g.planted.push_back("short sight to N " + std::to_string(wrong));
            }
    }
    BinBuilder b;
    for (const StationSpec& s : specs)
        b.station(s);
    g.file = b.bytes();
    return g;
}

} // namespace kaltest
