// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "computations/face_means.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {
// A face direction counts when it is 0 or more; NaN and infinity (damaged files) do not.
bool faceObserved(double hz) {
    return directionObserved(hz) && std::isfinite(hz);
}
int targetsOf(const TStandpunkt& ps) {
    return std::min(targetCount(ps.iZiele), kMaxZiele);
}
} // namespace

void NormiereGon(double& value) {
    if (!std::isfinite(value)) return;
    // Far outside the circle the loop below would take ages (or never end once 400 is below
    // the value's resolution); bring it near first.
    if (std::fabs(value) > 4.0e6) value = std::fmod(value, 400.0);
    while (value < 0 || value >= 400) {
        if (value >= 400) value = value - 400;
        if (value < 0) value = value + 400;
    }
}

void Richtungsmittel(const TStandpunkt& ps, TZielpunkte& pz) {
    for (int i = 0; i < targetsOf(ps); ++i) {
        TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        bool face1 = faceObserved(t.dHz1);
        bool face2 = faceObserved(t.dHz2);
        if (face1 && face2) {
            long double k = t.dHz1 >= t.dHz2 ? 200.0L : -200.0L;
            long double m =
                ((static_cast<long double>(t.dHz1) + t.dHz2 + k + 2000.0L) / 2.0L) - 1000.0L;
            double mean = static_cast<double>(m);
            NormiereGon(mean);
            t.dHz0 = mean;
        } else if (face1) {
            t.dHz0 = t.dHz1;
        } else if (face2) {
            t.dHz0 = t.dHz2;
        } else {
            t.dHz0 = kNoDirection;
        }
    }
}

void ZenitdistanzMittel(const TStandpunkt& ps, TZielpunkte& pz) {
    for (int i = 0; i < targetsOf(ps); ++i) {
        TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        if (t.dZD1 > 0 && t.dZD2 > 0)
            t.dZD0 =
                static_cast<double>((static_cast<long double>(t.dZD1) - t.dZD2 + 400.0L) / 2.0L);
        else if (t.dZD1 > 0 && t.dZD2 == 0)
            t.dZD0 = t.dZD1;
        else if (t.dZD1 == 0 && t.dZD2 > 0)
            t.dZD0 = static_cast<double>(400.0L - t.dZD2);
        else
            t.dZD0 = 0;
    }
}

} // namespace kal
