// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// How far the computed points are from the truth once the computed network is laid onto it
// (rotation and translation fitted on the controlled points, refitted without those far off).
#include "network/network.h"
#include "survey_simulation.h"

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

namespace kaltest {

struct PointError {
    std::string name;
    double plane = 0;  // m, after the fit
    double height = 0; // m, after the best shift; 0 where no height
    kal::PointStatus status = kal::PointStatus::Unreached;
};

inline std::vector<PointError> errorsAgainstTruth(const kal::Network& n, const TruePoints& truth,
                                                  int part = 1) {
    using C = std::complex<double>;
    std::vector<const kal::NetworkPoint*> points;
    for (const kal::NetworkPoint& p : n.points)
        if (p.part == part) points.push_back(&p);
    std::vector<char> use(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        use[i] = points[i]->status == kal::PointStatus::Controlled ? 1 : 0;
    if (std::count(use.begin(), use.end(), 1) < 2) std::fill(use.begin(), use.end(), 1);
    C rot(1, 0), shift;
    double heightShift = 0;
    for (int round = 0; round < 3; ++round) {
        C gm, wm;
        double count = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (use[i]) {
                const TruePoint& t = truth.at(points[i]->name);
                gm += C(points[i]->x, points[i]->y);
                wm += C(t.x, t.y);
                count += 1;
            }
        if (count == 0) break;
        gm /= count;
        wm /= count;
        C cross;
        double hs = 0, hn = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (use[i]) {
                const TruePoint& t = truth.at(points[i]->name);
                cross += (C(t.x, t.y) - wm) * std::conj(C(points[i]->x, points[i]->y) - gm);
                if (points[i]->height) {
                    hs += t.h - *points[i]->height;
                    hn += 1;
                }
            }
        rot = std::abs(cross) > 0 ? cross / std::abs(cross) : C(1, 0);
        shift = wm - rot * gm;
        heightShift = hn > 0 ? hs / hn : 0;
        // Points far off would pull the fit: refitted without them.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TruePoint& t = truth.at(points[i]->name);
            if (std::abs(shift + rot * C(points[i]->x, points[i]->y) - C(t.x, t.y)) > 0.05)
                use[i] = 0;
        }
    }
    std::vector<PointError> errors;
    for (const kal::NetworkPoint* p : points) {
        const TruePoint& t = truth.at(p->name);
        PointError e;
        e.name = p->name;
        e.plane = std::abs(shift + rot * C(p->x, p->y) - C(t.x, t.y));
        if (p->height) e.height = std::fabs(*p->height + heightShift - t.h);
        e.status = p->status;
        errors.push_back(e);
    }
    return errors;
}

// The points more than `tolerance` off in plane or height that are marked controlled.
inline std::vector<std::string> offButControlled(const std::vector<PointError>& errors,
                                                 double tolerance) {
    std::vector<std::string> names;
    for (const PointError& e : errors)
        if (e.status == kal::PointStatus::Controlled &&
            (e.plane > tolerance || e.height > tolerance))
            names.push_back(e.name + " " + std::to_string(e.plane) + " m, height " +
                            std::to_string(e.height) + " m");
    return names;
}

} // namespace kaltest
