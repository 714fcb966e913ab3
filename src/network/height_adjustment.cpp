// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/height_adjustment.h"

#include "network/plane_adjustment.h"
#include "network/robust_adjustment.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

// Adjusts the heights of the network by least squares from its observed height differences, with
// the datum points held. HeightModel selects the usable observations and numbers the unknown
// heights; adjustRobustly then works through its virtual methods, and the results are copied out
// per observation and per point. The model works directly on the caller's heights, so a copy taken
// beforehand restores them when there is no solution.
struct Observation {
    std::uint32_t target;
    std::uint32_t block;
};

// An observation is known by its index in observations_ and an unknown by its number in unknown_.
// Both are settled in the constructor and stay as they are, so results can be matched by index
// afterwards.
class HeightModel final : public LinearizedModel {
  public:
    HeightModel(const ObservedNetwork& net, std::vector<std::optional<double>>& heights,
                const std::vector<int>& partOf, const std::vector<BlockPlacement>& blocks,
                const std::vector<std::uint32_t>& datumPoints, const GamaStdevs& stdevs)
        : net_(net), heights_(heights), stdevs_(stdevs) {
        const std::size_t points = net.names.size();
        // -1 stands for a height that is not solved for: a datum point, or one that no selected
        // observation touches.
        unknown_.assign(points, -1);
        std::vector<char> datum(points, 0), station(points, 0), used(points, 0);
        for (std::uint32_t p : datumPoints)
            datum[p] = 1;
        // A block counts where its part holds its station, placed or not: heights need no
        // orientation.
        for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
            const ObservedBlock& blk = net.blocks[b];
            const int part = partOf[blk.station];
            // Skips a station in no part, a block placed in another part than its station, and a
            // station without an approximate height.
            if (part < 0 || (blocks[b].placed && blocks[b].part != part) || !heights[blk.station])
                continue;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net.targets[i];
                // Both ends need a height in the same part, as linearize reads the two without a
                // further test. A sighting of the station itself would say nothing about heights.
                if (t.point == blk.station || partOf[t.point] != part || !heights[t.point] ||
                    !t.hasHeightDifference())
                    continue;
                observations_.push_back({i, b});
                used[t.point] = used[blk.station] = 1;
                station[blk.station] = 1;
            }
        }
        // Only points with an observation get a number; one without would leave the equations
        // singular. With points 0 to 3 all used and 0 as datum, the numbers are -1, 0, 1, 2.
        for (std::uint32_t p = 0; p < points; ++p)
            if (used[p] && !datum[p]) unknown_[p] = unknowns_++;
        leafGroup_.assign(static_cast<std::size_t>(unknowns_), -1);
        // A point that is never a station here meets only stations in its observations, so no
        // observation joins two such points. Each forms a group of its own, named by its point
        // index.
        for (std::uint32_t p = 0; p < points; ++p)
            if (unknown_[p] >= 0 && !station[p])
                leafGroup_[static_cast<std::size_t>(unknown_[p])] = static_cast<int>(p);
    }

    std::size_t observationCount() const override { return observations_.size(); }
    std::size_t unknownCount() const override { return static_cast<std::size_t>(unknowns_); }
    int leafGroup(std::size_t u) const override { return leafGroup_[u]; }
    std::size_t pointCount() const override { return net_.names.size(); }
    std::pair<std::uint32_t, std::uint32_t> ends(std::size_t i) const override {
        return {net_.blocks[observations_[i].block].station,
                net_.targets[observations_[i].target].point};
    }
    void linearize(std::size_t i, ObservationTerms& terms, double& misclosure) const override {
        const auto [s, t] = ends(i);
        // Observed minus computed: 1.250 m observed between heights of 100.000 and 101.240 m gives
        // +0.010 m. The derivatives are -1 for the station and +1 for the target.
        misclosure =
            net_.targets[observations_[i].target].heightDifference - (*heights_[t] - *heights_[s]);
        terms.add(unknown_[s], -1);
        terms.add(unknown_[t], 1);
    }
    double stdev(std::size_t i) const override {
        return heightDifferenceStdev(stdevs_, net_.targets[observations_[i].target]);
    }
    // Height differences are linear in the heights: one step leaves nothing.
    double apply(const std::vector<double>& c) override {
        // Writes into the caller's vector. Datum heights have no number and stay untouched.
        for (std::size_t p = 0; p < unknown_.size(); ++p)
            if (unknown_[p] >= 0) *heights_[p] += c[static_cast<std::size_t>(unknown_[p])];
        return 0;
    }

    const std::vector<Observation>& observations() const { return observations_; }
    int unknown(std::size_t p) const { return unknown_[p]; }

  private:
    const ObservedNetwork& net_;
    std::vector<std::optional<double>>& heights_;
    GamaStdevs stdevs_;
    std::vector<Observation> observations_;
    std::vector<int> unknown_, leafGroup_;
    int unknowns_ = 0;
};

} // namespace

HeightAdjustment adjustHeights(const ObservedNetwork& net,
                               std::vector<std::optional<double>>& heights,
                               const std::vector<int>& partOf,
                               const std::vector<BlockPlacement>& blocks,
                               const std::vector<std::uint32_t>& datumPoints,
                               const GamaStdevs& stdevs, double unseenLimit) {
    HeightAdjustment result;
    // Taken before the model exists, because its apply changes the heights in place.
    const auto before = heights;
    HeightModel model(net, heights, partOf, blocks, datumPoints, stdevs);
    const RobustAdjustment adjusted = adjustRobustly(model);
    // NAN marks a height without a standard deviation: datum points and unused ones keep it, and
    // so do all points when there is no solution.
    result.stdev.assign(net.names.size(), NAN);
    result.check.assign(net.names.size(), 0);
    if (!adjusted.solved) {
        heights = before;
        return result;
    }
    result.solved = true;
    // The checks come in the order of the model's observations, so one index serves both.
    for (std::size_t i = 0; i < model.observations().size(); ++i) {
        const ObservationCheck& c = adjusted.checks[i];
        NetworkObservation o;
        o.block = model.observations()[i].block;
        o.to = net.targets[model.observations()[i].target].point;
        o.kind = ObservationKind::HeightDifference;
        o.residual = c.residual;
        o.normalised = c.normalised;
        o.redundancy = static_cast<float>(c.redundancy);
        o.suspect = c.suspect;
        result.observations.push_back(o);
    }
    result.check = pointChecks(model, adjusted, unseenLimit, [&](std::uint32_t p) {
        return std::pair{model.unknown(p), 1};
    });
    // The diagonal of the covariance is the variance of that height, and its root the standard
    // deviation.
    for (std::size_t p = 0; p < net.names.size(); ++p)
        if (model.unknown(p) >= 0)
            result.stdev[p] =
                std::sqrt(adjusted.normals->covariance(model.unknown(p), model.unknown(p)));
    return result;
}

} // namespace kal
