// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The normal equations of a least-squares adjustment, sparse, solved by Eigen's Cholesky
// factorization (LDLT). The unknowns of points that are only ever targets (most points of a
// large network) are eliminated first, point by point, the rest in Eigen's approximate
// minimum degree order: that keeps the factor small. The inverse is formed only where the
// factor has entries (Takahashi's recurrence; Eigen has no such routine), which holds every
// pair of unknowns one observation joins: enough for the redundancy of each observation and
// the accuracy of each point.
#include <cstddef>
#include <memory>
#include <vector>

namespace kal {

// One linearized observation: its unknowns and their coefficients.
struct ObservationTerms {
    static constexpr int kMax = 5;
    int unknown[kMax] = {};
    double coefficient[kMax] = {};
    int count = 0;
    void add(int u, double c) {
        if (u < 0) return; // held fixed (the datum)
        unknown[count] = u;
        coefficient[count] = c;
        ++count;
    }
};

class NormalEquations {
  public:
    // `unknowns` in all; `leafGroup[u]` >= 0 for the unknowns of a point only ever observed as
    // a target (its coordinates share one group), -1 for the others; `observations` the
    // unknowns of each observation in a row, `observationStart` where each begins (one more
    // entry than observations).
    NormalEquations(std::size_t unknowns, const std::vector<int>& leafGroup,
                    const std::vector<int>& observationUnknowns,
                    const std::vector<std::size_t>& observationStart);
    ~NormalEquations();
    NormalEquations(const NormalEquations&) = delete;
    NormalEquations& operator=(const NormalEquations&) = delete;

    void clear();
    // Adds an observation `misclosure = sum coefficient * unknown` of weight `weight`.
    void add(const ObservationTerms& terms, double weight, double misclosure);
    // The unknowns' corrections; false when the equations have no unique solution.
    bool solve(std::vector<double>& solution);
    // Forms the inverse on the factor's pattern; after solve().
    void invert();
    // a' Q a for the observation's coefficients a; after invert().
    double quadratic(const ObservationTerms& terms) const;
    double covariance(int u, int v) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kal
