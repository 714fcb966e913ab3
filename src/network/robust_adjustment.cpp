// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/robust_adjustment.h"

#include <algorithm>

namespace kal {

namespace {

// The weight left to an observation taken as a gross error: small enough not to pull, large
// enough that nothing it alone determined becomes undetermined.
constexpr double kRejectedWeight = 1e-4;
// What the linearization may leave (metres at a point) for the iterations to end.
constexpr double kConverged = 1e-4;
constexpr int kMaxIterations = 10;
constexpr int kMaxRounds = 12;

} // namespace

RobustAdjustment adjustRobustly(LinearizedModel& model) {
    RobustAdjustment result;
    const std::size_t m = model.observationCount();
    result.checks.resize(m);
    if (m == 0 || model.unknownCount() == 0) {
        result.solved = m == 0;
        return result;
    }
    {
        std::vector<int> unknowns;
        std::vector<std::size_t> start{0};
        start.reserve(m + 1);
        ObservationTerms terms;
        double misclosure = 0;
        for (std::size_t i = 0; i < m; ++i) {
            terms.count = 0;
            model.linearize(i, terms, misclosure);
            unknowns.insert(unknowns.end(), terms.unknown, terms.unknown + terms.count);
            start.push_back(unknowns.size());
        }
        std::vector<int> groups(model.unknownCount());
        for (std::size_t u = 0; u < groups.size(); ++u)
            groups[u] = model.leafGroup(u);
        result.normals =
            std::make_unique<NormalEquations>(model.unknownCount(), groups, unknowns, start);
    }
    NormalEquations& normals = *result.normals;
    std::vector<char>& rejected = result.rejected;
    rejected.assign(m, 0);
    std::vector<double> correction;
    std::vector<float> largest(model.pointCount());
    ObservationTerms terms;
    double misclosure = 0;
    for (int round = 0; round < kMaxRounds; ++round) {
        result.rounds = round + 1;
        for (int it = 0; it < kMaxIterations; ++it) {
            normals.clear();
            for (std::size_t i = 0; i < m; ++i) {
                terms.count = 0;
                model.linearize(i, terms, misclosure);
                const double s = model.stdev(i);
                normals.add(terms, (rejected[i] ? kRejectedWeight : 1.0) / (s * s), misclosure);
            }
            if (!normals.solve(correction)) return result;
            if (model.apply(correction) < kConverged) break;
        }
        normals.invert();

        // Each observation's residual against what the others predict for it: the residual
        // it would have without its own weight, over its standard deviation and that of the
        // adjusted value without it.
        std::fill(largest.begin(), largest.end(), 0.0F);
        std::vector<std::size_t> above;
        for (std::size_t i = 0; i < m; ++i) {
            terms.count = 0;
            model.linearize(i, terms, misclosure);
            const double s = model.stdev(i);
            const double p = (rejected[i] ? kRejectedWeight : 1.0) / (s * s);
            const double q = normals.quadratic(terms);
            const double r = 1 - p * q;
            ObservationCheck& c = result.checks[i];
            c.residual = -misclosure;
            c.redundancy = std::clamp(r, 0.0, 1.0);
            c.normalised = NAN;
            if (r >= kTestableRedundancy && std::isfinite(q)) {
                c.normalised = c.residual / r / std::sqrt(s * s + q / r);
                const float w = static_cast<float>(std::fabs(c.normalised));
                if (w > kNormalisedLimit) {
                    above.push_back(i);
                    // One already left out hides none of the others.
                    if (!rejected[i]) {
                        const auto [a, b] = model.ends(i);
                        largest[a] = std::max(largest[a], w);
                        largest[b] = std::max(largest[b], w);
                    }
                }
            }
            c.suspect = std::fabs(c.normalised) > kNormalisedLimit;
        }
        // Of the observations that stand out, only the largest around each of its points is
        // taken as the cause: a gross error makes its neighbours look bad too.
        std::vector<char> next(m, 0);
        for (std::size_t i : above) {
            const auto [a, b] = model.ends(i);
            const float w = static_cast<float>(std::fabs(result.checks[i].normalised));
            if (rejected[i] || (w >= largest[a] && w >= largest[b])) next[i] = 1;
        }
        if (next == rejected) {
            result.solved = true;
            return result;
        }
        rejected.swap(next);
    }
    result.solved = true; // the weights still move; the last adjustment stands
    return result;
}

std::vector<std::uint8_t>
pointChecks(const LinearizedModel& model, const RobustAdjustment& done, double limit,
            const std::function<std::pair<int, int>(std::uint32_t)>& unknownsOf) {
    std::vector<std::uint8_t> check(model.pointCount(), 0);
    if (!done.solved) return check;
    for (std::uint32_t p = 0; p < check.size(); ++p)
        if (unknownsOf(p).first >= 0) check[p] = kHeld;
    if (!done.normals) return check;
    const NormalEquations& n = *done.normals;
    ObservationTerms terms;
    double misclosure = 0;
    for (std::size_t i = 0; i < done.checks.size(); ++i) {
        if (done.rejected[i]) continue; // it moves nothing
        const double r = done.checks[i].redundancy;
        terms.count = 0;
        model.linearize(i, terms, misclosure);
        const double s = model.stdev(i);
        const double weight = 1 / (s * s);
        const auto [a, b] = model.ends(i);
        for (const std::uint32_t end : {a, b}) {
            const auto [first, count] = unknownsOf(end);
            if (first < 0 || check[end] == kUntested) continue;
            // How far a unit error of the observation moves the point, against how far it
            // would move it if the point alone took it up.
            double moved = 0, own = 0;
            for (int u = first; u < first + count; ++u) {
                double g = 0;
                for (int k = 0; k < terms.count; ++k) {
                    g += n.covariance(u, terms.unknown[k]) * terms.coefficient[k];
                    if (terms.unknown[k] == u) own += terms.coefficient[k] * terms.coefficient[k];
                }
                moved += g * g;
            }
            const double perUnit = weight * std::sqrt(moved);
            if (r < kTestableRedundancy) {
                if (perUnit * std::sqrt(own) > 0.5) check[end] = kUntested;
            } else if (perUnit * kFindableError * s / std::sqrt(r) > limit) {
                check[end] = kWeaklyChecked;
            }
        }
    }
    return check;
}

} // namespace kal
