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
    // Moves the unknowns by `corrections`; returns the largest move, metres at the point.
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
    std::unique_ptr<NormalEquations> normals; // inverted, for the accuracy of the unknowns
};

RobustAdjustment adjustRobustly(LinearizedModel& model);

inline constexpr std::uint8_t kHeld = 1, kUntested = 2;

// Per point of the model: kHeld where the adjustment holds it, kUntested where an error in an
// observation with too little redundancy to be tested would land in its coordinates (a point
// seen once) rather than in an orientation (a block's only sight). `unknownsOf(point)` gives
// the point's first unknown and their number, or -1.
std::vector<std::uint8_t>
pointChecks(const LinearizedModel& model, const RobustAdjustment& done,
            const std::function<std::pair<int, int>(std::uint32_t)>& unknownsOf);

} // namespace kal
