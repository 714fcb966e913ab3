// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/plane_adjustment.h"

#include "computations/face_means.h"
#include "network/robust_adjustment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kal {

namespace {

// Adjusts the plane coordinates and block orientations by least squares. adjustPlane wraps the
// network and the state in a PlaneModel, which chooses the usable observations, numbers the
// unknowns and supplies the linearised equations, and adjustRobustly works on that model, moving
// the state through apply. The residuals, point checks and relative standard deviations are then
// read from the result, with observation i meaning the same sight in the model and in the checks.
// The stdev functions at the end give the expected error of each kind of measurement.
constexpr double kPi = 3.14159265358979323846;

// Brings an angle into [-pi, pi), so that a reading and a computed direction on either side of the
// zero mark differ by a little and not by a full circle. For 1.5 pi, fmod leaves 0.5 pi and the
// result is -0.5 pi.
double wrapRadians(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

struct Observation {
    std::uint32_t target; // index into net.targets
    std::uint32_t block;
    ObservationKind kind;
};

// Keeps references to the network and the state, so both must outlive it. linearize and stdev read
// the state as it is at the call, and therefore see the coordinates that apply last moved.
class PlaneModel final : public LinearizedModel {
  public:
    PlaneModel(const ObservedNetwork& net, PlaneState& state, const GamaStdevs& stdevs)
        : net_(net), state_(state), stdevs_(stdevs) {
        const std::size_t points = net.names.size();
        // -1 marks a point or block without an unknown: held as datum, or not touched by a usable
        // observation.
        pointUnknown_.assign(points, -1);
        blockUnknown_.assign(net.blocks.size(), -1);
        std::vector<char> isDatumPoint(points, 0), isDatumBlock(net.blocks.size(), 0);
        for (std::uint32_t p : state.datumPoint)
            isDatumPoint[p] = 1;
        for (std::uint32_t b : state.datumBlock)
            isDatumBlock[b] = 1;
        std::vector<char> station(points, 0), used(points, 0);
        for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
            const ObservedBlock& blk = net.blocks[b];
            const BlockPlacement& at = state.blocks[b];
            // Coordinates are comparable only within one part's frame, so a block counts only if
            // its station was placed in the same part, and its targets are tested likewise below.
            if (!at.placed || state.partOf[blk.station] != at.part) continue;
            bool directions = false;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net.targets[i];
                if (t.point == blk.station || state.partOf[t.point] != at.part) continue;
                const PlanePoint s = state.points[blk.station], p = state.points[t.point];
                // A direction over almost no length has no usable bearing, and its derivatives
                // divide by the squared distance. The negated test also drops NaN coordinates.
                if (!(distanceBetween(s, p) > kSamePlace)) continue;
                if (t.hasDirection()) {
                    observations_.push_back({i, b, ObservationKind::Direction});
                    directions = true;
                }
                if (t.hasDistance()) observations_.push_back({i, b, ObservationKind::Distance});
                if (t.hasDirection() || t.hasDistance()) used[t.point] = used[blk.station] = 1;
            }
            if (directions) {
                station[blk.station] = 1;
                // Orientations are numbered first, one unknown each, and only for blocks with a
                // direction, since distances alone do not determine an orientation. The origin
                // block's stays fixed and keeps its part from rotating.
                if (!isDatumBlock[b]) blockUnknown_[b] = unknowns_++;
            } else if (used[blk.station]) {
                station[blk.station] = 1;
            }
        }
        for (std::uint32_t p = 0; p < points; ++p)
            if (used[p] && !isDatumPoint[p]) {
                // Each point takes two consecutive unknowns, y and then x; linearize, apply and
                // the covariances in adjustPlane all rely on this order.
                pointUnknown_[p] = unknowns_;
                unknowns_ += 2;
            }
        shortestSight_.assign(points, std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < observations_.size(); ++i) {
            const auto [s, t] = ends(i);
            const double d =
                std::max(distanceBetween(state.points[s], state.points[t]), kSamePlace);
            shortestSight_[s] = std::min(shortestSight_[s], d);
            shortestSight_[t] = std::min(shortestSight_[t], d);
        }
        // Points that are only sighted form a group of their own, named by the point index. Every
        // observation has a station at one end, so two such points never share an equation;
        // stations and orientations stay at -1.
        leafGroup_.assign(static_cast<std::size_t>(unknowns_), -1);
        for (std::uint32_t p = 0; p < points; ++p)
            if (pointUnknown_[p] >= 0 && !station[p]) {
                leafGroup_[static_cast<std::size_t>(pointUnknown_[p])] = static_cast<int>(p);
                leafGroup_[static_cast<std::size_t>(pointUnknown_[p]) + 1] = static_cast<int>(p);
            }
    }

    std::size_t observationCount() const override { return observations_.size(); }
    std::size_t unknownCount() const override { return static_cast<std::size_t>(unknowns_); }
    int leafGroup(std::size_t u) const override { return leafGroup_[u]; }
    std::size_t pointCount() const override { return net_.names.size(); }

    std::pair<std::uint32_t, std::uint32_t> ends(std::size_t i) const override {
        const Observation& o = observations_[i];
        return {net_.blocks[o.block].station, net_.targets[o.target].point};
    }

    void linearize(std::size_t i, ObservationTerms& terms, double& misclosure) const override {
        const Observation& o = observations_[i];
        const ObservedTarget& t = net_.targets[o.target];
        const std::uint32_t s = net_.blocks[o.block].station;
        const PlanePoint a = state_.points[s], b = state_.points[t.point];
        const double dy = b.y - a.y, dx = b.x - a.x;
        const double d2 = dy * dy + dx * dx, d = std::sqrt(d2);
        const int us = pointUnknown_[s], ut = pointUnknown_[t.point];
        if (o.kind == ObservationKind::Direction) {
            // reading = bearing - orientation
            const double computed =
                std::atan2(dy, dx) - state_.blocks[o.block].at.orientation / kRho;
            // Observed less computed, in radians. Without the wrap, a reading of 399.99 gon
            // against a computed 0.01 gon would pass for an error of almost a full circle.
            misclosure = wrapRadians(t.direction / kRho - computed);
            if (us >= 0) {
                terms.add(us, -dx / d2);
                terms.add(us + 1, dy / d2);
            }
            if (ut >= 0) {
                // Derivatives of atan2(dy, dx); the station's are the same with the sign turned.
                // For a target 100 m away along x, dy is 0 and the y term is 100 / 10000 = 0.01
                // rad per metre, while a shift in x changes nothing.
                terms.add(ut, dx / d2);
                terms.add(ut + 1, -dy / d2);
            }
            terms.add(blockUnknown_[o.block], -1);
        } else {
            misclosure = t.distance - d;
            if (us >= 0) {
                terms.add(us, -dy / d);
                terms.add(us + 1, -dx / d);
            }
            if (ut >= 0) {
                // The unit vector of the sight: dy = 3 and dx = 4 give 0.6 and 0.8 for the target
                // and the negatives for the station.
                terms.add(ut, dy / d);
                terms.add(ut + 1, dx / d);
            }
        }
    }

    double stdev(std::size_t i) const override {
        const Observation& o = observations_[i];
        const ObservedTarget& t = net_.targets[o.target];
        const double d =
            distanceBetween(state_.points[net_.blocks[o.block].station], state_.points[t.point]);
        // The direction's error depends on the length between the current coordinates, the
        // distance's on the measured value.
        return o.kind == ObservationKind::Direction ? directionStdev(stdevs_, t, d)
                                                    : distanceStdev(stdevs_, t.distance);
    }

    // Directions and distances are linear in the orientations and nearly so in the points:
    // a point moved by m leaves an error of about m squared over its shortest sight.
    double apply(const std::vector<double>& c) override {
        double left = 0;
        for (std::size_t p = 0; p < pointUnknown_.size(); ++p) {
            const int u = pointUnknown_[p];
            if (u < 0) continue;
            const auto k = static_cast<std::size_t>(u);
            state_.points[p].y += c[k];
            state_.points[p].x += c[k + 1];
            const double move = std::hypot(c[k], c[k + 1]);
            // A move of 0.1 m with a shortest sight of 20 m leaves about 0.01 / 20 = 0.0005 m. The
            // largest such value is returned as the error that linearising may still hold.
            left = std::max(left, move * move / shortestSight_[p]);
        }
        for (std::size_t b = 0; b < blockUnknown_.size(); ++b) {
            const int u = blockUnknown_[b];
            if (u < 0) continue;
            double& o = state_.blocks[b].at.orientation;
            // The correction is in radians, like the equations, but the orientation is stored in
            // gon.
            o += c[static_cast<std::size_t>(u)] * kRho;
            NormiereGon(o);
        }
        return left;
    }

    const std::vector<Observation>& observations() const { return observations_; }
    int pointUnknown(std::size_t p) const { return pointUnknown_[p]; }

  private:
    const ObservedNetwork& net_;
    PlaneState& state_;
    GamaStdevs stdevs_;
    std::vector<Observation> observations_;
    std::vector<int> pointUnknown_, blockUnknown_, leafGroup_;
    std::vector<double> shortestSight_; // per point, m
    int unknowns_ = 0;
};

// The larger semi-axis of the standard ellipse of a 2 x 2 covariance.
double largestAxis(double yy, double xx, double yx) {
    // Takes the larger eigenvalue of the matrix: yy = 4, xx = 1 and yx = 0 give 2.5 + 1.5 = 4,
    // hence an axis of 2. The clamp below keeps rounding from putting a negative value under the
    // root.
    const double mean = (yy + xx) / 2, half = std::hypot((yy - xx) / 2, yx);
    return std::sqrt(std::max(0.0, mean + half));
}

} // namespace

// Combines the reading error with the centring of instrument and target, which dominates short
// sights. For 1 mgon at 20 m, the reading gives about 0.000016 rad and each centring 0.00005,
// together about 0.00007.
double directionStdev(const GamaStdevs& s, const ObservedTarget& t, double distance) {
    const double angle = s.directionMgon / 1000 / kRho * (t.directionOneFace ? kOneFaceFactor : 1);
    const double centring = kCentring / std::max(distance, kSamePlace);
    return std::sqrt(angle * angle + 2 * centring * centring);
}

double distanceStdev(const GamaStdevs& s, double distance) {
    // The ppm part is in millimetres after the inner division: 3 mm and 2 ppm at 500 m give 3 + 1
    // = 4 mm, returned as 0.004 m.
    return (s.distanceMm + s.distancePpm * distance / 1000) / 1000;
}

double heightDifferenceStdev(const GamaStdevs& s, const ObservedTarget& t) {
    // Trigonometric levelling: the zenith distance across the sight, the slope distance along
    // it, and the heights of instrument and target.
    const double zenith = s.zenithMgon / 1000 / kRho * (t.zenithOneFace ? kOneFaceFactor : 1);
    // Without a horizontal distance the zenith error cannot be scaled, so a flat 0.01 m stands in
    // for it.
    const double across = t.hasDistance() ? zenith * t.distance : 0.01;
    // The slope error enters by its vertical share only, which vanishes for a level sight at 100
    // gon.
    const double along =
        t.hasZenith() && t.hasSlope() ? distanceStdev(s, t.slope) * std::cos(t.zenith / kRho) : 0;
    return std::sqrt(across * across + along * along + 2 * kCentring * kCentring);
}

PlaneAdjustment adjustPlane(const ObservedNetwork& net, PlaneState& state, const GamaStdevs& stdevs,
                            double unseenLimit) {
    PlaneAdjustment result;
    // apply changes the state during the solution, so a copy is needed to undo a failed attempt.
    // The result then has solved false, no observations and NaN for every standard deviation.
    const PlaneState before = state;
    PlaneModel model(net, state, stdevs);
    const RobustAdjustment adjusted = adjustRobustly(model);
    result.stdev.assign(net.names.size(), NAN);
    result.check.assign(net.names.size(), 0);
    if (!adjusted.solved) {
        state = before;
        return result;
    }
    result.solved = true;
    const auto& observations = model.observations();
    result.observations.reserve(observations.size());
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const ObservationCheck& c = adjusted.checks[i];
        NetworkObservation o;
        o.block = observations[i].block;
        o.to = net.targets[observations[i].target].point;
        o.kind = observations[i].kind;
        // Residuals of directions leave the model in radians and are reported in gon; those of
        // distances stay in metres.
        o.residual = o.kind == ObservationKind::Direction ? c.residual * kRho : c.residual;
        o.normalised = c.normalised;
        o.redundancy = static_cast<float>(c.redundancy);
        o.suspect = c.suspect;
        result.observations.push_back(o);
    }
    // How well each point lies relative to the nearest station that observed it: what an
    // error in its position would be on the ground, whatever the datum is far away.
    result.check = pointChecks(model, adjusted, unseenLimit, [&](std::uint32_t p) {
        return std::pair{model.pointUnknown(p), 2};
    });
    // Without the normal equations the residuals and checks still stand, but the standard
    // deviations stay NaN.
    if (!adjusted.normals) return result;
    const NormalEquations& n = *adjusted.normals;
    for (std::size_t i = 0; i < observations.size(); ++i) {
        const auto [s, t] = model.ends(i);
        const int ut = model.pointUnknown(t), us = model.pointUnknown(s);
        // Only the sighted end gets a value here, so a held point, or a station that no other
        // block sights, keeps NaN.
        if (ut < 0) continue;
        double yy = n.covariance(ut, ut), xx = n.covariance(ut + 1, ut + 1),
               yx = n.covariance(ut, ut + 1);
        // Variance of the difference between target and station: 9 for the target, 4 for the
        // station and a covariance of 3 give 9 + 4 - 6 = 7. A held station has no variance, so the
        // target's own figures are already relative to it.
        if (us >= 0) {
            yy += n.covariance(us, us) - 2 * n.covariance(ut, us);
            xx += n.covariance(us + 1, us + 1) - 2 * n.covariance(ut + 1, us + 1);
            yx += n.covariance(us, us + 1) - n.covariance(ut, us + 1) - n.covariance(ut + 1, us);
        }
        const double axis = largestAxis(yy, xx, yx);
        double& best = result.stdev[t];
        // Several sights can reach the same point; the smallest axis among them is kept, and the
        // first one replaces the NaN.
        if (std::isnan(best) || axis < best) best = axis;
    }
    return result;
}

} // namespace kal
