// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/face_corrections.h"

#include "computations/face_means.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kal {

namespace {

// A NaN or infinity in the field counts as not read, so it can reach neither the medians nor a
// corrected direction.
bool faceRead(double hz) {
    return directionObserved(hz) && std::isfinite(hz);
}

bool zenithRead(double zd) {
    return measured(zd) && std::isfinite(zd);
}

// Reorders `values` in place. After nth_element nothing before `mid` is larger than it, so with an
// even count the largest of that part is the other middle value: 1, 2, 3, 4 gives (3 + 2) / 2 =
// 2.5.
std::optional<double> median(std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2 == 1) return *mid;
    return (*mid + *std::max_element(values.begin(), mid)) / 2;
}

// Face I minus face II turned by 200 gon, brought into [-200, 200).
double faceDifference(double hz1, double hz2) {
    double d = hz1 - hz2 + 200;
    NormiereGon(d);
    return d >= 200 ? d - 400 : d;
}

// Readings whose faces differ by more than this were not of one target: they tell nothing
// about the instrument.
constexpr double kPlausibleInstrumentError = 0.5; // gon

} // namespace

FaceCorrections faceCorrections(const TStandpunkt& ps, const TZielpunkte& pz) {
    std::vector<double> index, collimation;
    bool faceOneOnly = false, faceTwoOnly = false;
    const int n = std::min(targetCount(ps.iZiele), kMaxZiele);
    for (int i = 0; i < n; ++i) {
        const TZielpunkt& t = pz[static_cast<std::size_t>(i)];
        if (isSunPointing(t)) continue;
        const bool one = faceRead(t.dHz1), two = faceRead(t.dHz2);
        faceOneOnly = faceOneOnly || (one && !two);
        faceTwoOnly = faceTwoOnly || (two && !one);
        if (one && two) {
            // The error enters the two faces with opposite sign, so the difference holds it twice:
            // 100.02 and 300.00 differ by 0.02, which makes a collimation of 0.01.
            const double c = faceDifference(t.dHz1, t.dHz2) / 2;
            if (std::fabs(c) < kPlausibleInstrumentError) collimation.push_back(c);
        }
        // Judged apart from the directions: a target may contribute to the index error without
        // contributing to the collimation, and the reverse.
        if (zenithRead(t.dZD1) && zenithRead(t.dZD2)) {
            // Error-free zenith distances of both faces add up to 400: 100.03 and 300.01 leave
            // 0.04, an index error of 0.02.
            const double e = (t.dZD1 + t.dZD2 - 400) / 2;
            if (std::fabs(e) < kPlausibleInstrumentError) index.push_back(e);
        }
    }
    FaceCorrections c;
    c.indexError = median(index);
    c.collimation = median(collimation);
    c.mixedSingleFaces = faceOneOnly && faceTwoOnly;
    return c;
}

double faceOneDirection(const TZielpunkt& t, const FaceCorrections& c, bool& corrected) {
    const bool one = faceRead(t.dHz1), two = faceRead(t.dHz2);
    corrected = true;
    double hz = NAN;
    if (one && two) {
        hz = t.dHz1 - faceDifference(t.dHz1, t.dHz2) / 2;
    } else if (one) {
        hz = t.dHz1 - c.collimation.value_or(0);
        corrected = c.collimation.has_value();
    } else if (two) {
        // The sign is opposite to face I, so that both lead to the same mean: with a collimation
        // of 0.01, 300.00 becomes 500.01 and then 100.01, just as 100.02 does in face I.
        hz = t.dHz2 + 200 + c.collimation.value_or(0);
        corrected = c.collimation.has_value();
    }
    NormiereGon(hz);
    return hz;
}

double meanZenith(const TZielpunkt& t, const FaceCorrections& c, bool& corrected) {
    const bool one = zenithRead(t.dZD1), two = zenithRead(t.dZD2);
    corrected = true;
    // The index error cancels here: 100.03 and 300.01 give 100.01. The single-face branches below
    // reach the same value with an index error of 0.02.
    if (one && two) return (t.dZD1 - t.dZD2 + 400) / 2;
    corrected = c.indexError.has_value();
    if (one) return t.dZD1 - c.indexError.value_or(0);
    if (two) return 400 - t.dZD2 + c.indexError.value_or(0);
    // `corrected` still tells only whether an index error is known, so a caller has to test for 0
    // before relying on it.
    return 0;
}

} // namespace kal
