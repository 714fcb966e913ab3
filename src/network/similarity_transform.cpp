// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/similarity_transform.h"

#include "computations/geodesy.h"
#include "io/error.h"

#include <cmath>

namespace kal {

PlanePoint Similarity::apply(const PlanePoint& p) const {
    return {a * p.y - b * p.x + ty, b * p.y + a * p.x + tx};
}

double Similarity::scale() const {
    return std::hypot(a, b);
}

double Similarity::rotationGon() const {
    // x' = b y + a x turns north (0, 1) to (-b, a); clockwise from north is atan2(-b, a).
    double g = std::atan2(-b, a) * kRho;
    if (g < 0) g += 400;
    // A hair below 0 is 0, not 400.
    return g >= 400 - 1e-9 ? 0 : g;
}

Similarity fitSimilarity(const std::vector<PlanePoint>& from, const std::vector<PlanePoint>& to) {
    if (from.size() != to.size() || from.size() < 2)
        throw KaloviraError("Für die Transformation sind mindestens 2 gemeinsame Punkte nötig");
    const double n = static_cast<double>(from.size());
    PlanePoint cf, ct;
    for (std::size_t i = 0; i < from.size(); ++i) {
        cf.y += from[i].y / n;
        cf.x += from[i].x / n;
        ct.y += to[i].y / n;
        ct.x += to[i].x / n;
    }
    // With the centroids removed: (a + ib) = sum conj(z) z' / sum |z|^2, z = y + ix.
    double sumSquares = 0, sumA = 0, sumB = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const double y = from[i].y - cf.y, x = from[i].x - cf.x;
        const double Y = to[i].y - ct.y, X = to[i].x - ct.x;
        sumSquares += y * y + x * x;
        sumA += y * Y + x * X;
        sumB += y * X - x * Y;
    }
    // Points closer together than a millimetre give no direction to turn by.
    if (!(sumSquares > 1e-6))
        throw KaloviraError("Die gemeinsamen Punkte liegen im Netz alle an einer Stelle; "
                            "daraus lässt sich keine Transformation bestimmen");
    Similarity s;
    s.a = sumA / sumSquares;
    s.b = sumB / sumSquares;
    s.ty = ct.y - (s.a * cf.y - s.b * cf.x);
    s.tx = ct.x - (s.b * cf.y + s.a * cf.x);
    return s;
}

} // namespace kal
