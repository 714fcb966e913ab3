// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A least-squares adjustment that gross errors do not carry: Gauss-Newton iterations, then
// each observation tested by its normalised residual (its residual over the standard deviation
// the rest of the network predicts for it); the observations that stand out most around each
// point get almost no weight, and the adjustment is repeated until that set holds.
#include "network/normal_equations.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kal {

// Beyond this a normalised residual points at a gross error (the usual 3.29: one false alarm
// in a thousand good observations).
inline constexpr double kNormalisedLimit = 3.29;
// Below this an observation's redundancy is too small to test it.
inline constexpr double kTestableRedundancy = 0.01;
// The smallest error the test finds with 80 % certainty, in standard deviations over the root
// of the redundancy (at the limit above).
inline constexpr double kFindableError = 4.13;

// The observations and unknowns of one adjustment, linearized where the unknowns are now.
class LinearizedModel {
  public:
    virtual ~LinearizedModel() = default;
    virtual std::size_t observationCount() const = 0;
    virtual std::size_t unknownCount() const = 0;
    // >= 0 for the unknowns of a point only ever observed as a target (one group per point).
    virtual int leafGroup(std::size_t unknown) const = 0;
    // The observation's unknowns with their coefficients, and observed less computed.
    virtual void linearize(std::size_t observation, ObservationTerms& terms,
                           double& misclosure) const = 0;
    virtual double stdev(std::size_t observation) const = 0;
    // The two points the observation joins.
    virtual std::pair<std::uint32_t, std::uint32_t> ends(std::size_t observation) const = 0;
    virtual std::size_t pointCount() const = 0;
    // Moves the unknowns by `corrections`; returns how far the linearization at the new
    // values may still be from the truth, metres at a point: another iteration is needed where
    // that matters.
    virtual double apply(const std::vector<double>& corrections) = 0;
};

struct ObservationCheck {
    double residual = 0;     // adjusted less observed, in the model's unit
    double normalised = NAN; // NaN: too little redundancy to test
    double redundancy = 0;
    bool suspect = false; // |normalised| above kNormalisedLimit
};

struct RobustAdjustment {
    bool solved = false;
    int rounds = 0; // of weighting
    std::vector<ObservationCheck> checks;
    std::vector<char> rejected;               // weighed down as gross errors
    std::unique_ptr<NormalEquations> normals; // inverted, for the accuracy of the unknowns
};

RobustAdjustment adjustRobustly(LinearizedModel& model);

// What the adjustment says of a point: it holds it (kHeld); an error in an observation too
// little redundant to be tested would land in its coordinates (kUntested: a point seen once,
// not an orientation with a block's only sight); an error just too small to be found would
// move it by more than the limit (kWeaklyChecked). The worst found counts.
inline constexpr std::uint8_t kHeld = 1, kWeaklyChecked = 2, kUntested = 3;

// Per point of the model; `unknownsOf(point)` gives the point's first unknown and their
// number (-1: none), `limit` the largest move of a point that is acceptable unseen, m.
std::vector<std::uint8_t>
pointChecks(const LinearizedModel& model, const RobustAdjustment& done, double limit,
            const std::function<std::pair<int, int>(std::uint32_t)>& unknownsOf);

} // namespace kal
