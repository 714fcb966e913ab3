// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/height_propagation.h"

#include "network/running_mean.h"

#include <cmath>
#include <deque>

namespace kal {

namespace {

// Spreads heights breadth-first from the origins through the station blocks. A point's first
// height queues the unfinished blocks touching it, and each block taken from the queue passes
// heights on to its targets. The first height is kept apart from the mean: blocks carry on from
// the first, which never changes, while the mean takes in later determinations and becomes the
// result.
struct HeightSum {
    double first = NAN;
    RunningMean mean;
    bool known() const { return mean.count() > 0; }
};

} // namespace

std::vector<std::optional<double>> propagateHeights(const ObservedNetwork& net,
                                                    const std::vector<int>& partOf,
                                                    const std::vector<std::uint32_t>& origins) {
    const std::size_t n = net.names.size();
    std::vector<std::optional<double>> result(n);
    auto samePart = [&](std::uint32_t a, std::uint32_t b) {
        return partOf[a] >= 0 && partOf[a] == partOf[b];
    };

    // Blocks touching each point by their station or a height difference.
    std::vector<std::vector<std::uint32_t>> blocksOf(n);
    // A block can be listed several times for one point; the `done` flags make the repeats
    // harmless.
    for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
        const ObservedBlock& blk = net.blocks[b];
        blocksOf[blk.station].push_back(b);
        for (std::uint32_t i = blk.first; i < blk.end; ++i)
            if (!std::isnan(net.targets[i].heightDifference))
                blocksOf[net.targets[i].point].push_back(b);
    }

    std::vector<HeightSum> h(n);
    std::vector<char> done(net.blocks.size(), 0);
    std::deque<std::uint32_t> pending;
    auto determine = [&](std::uint32_t p, double value) {
        if (!std::isfinite(value)) return; // carried past the largest double
        HeightSum& s = h[p];
        if (!s.known()) {
            s.first = value;
            for (std::uint32_t b : blocksOf[p])
                if (!done[b]) pending.push_back(b);
        }
        s.mean.add(value);
    };
    std::vector<char> isOrigin(n, 0);
    // An origin named twice is taken once, since the first pass makes its height known.
    for (std::uint32_t origin : origins)
        if (origin < n && partOf[origin] >= 0 && !h[origin].known()) {
            isOrigin[origin] = 1;
            determine(origin, 0);
        }
    while (!pending.empty()) {
        const std::uint32_t b = pending.front();
        pending.pop_front();
        if (done[b]) continue;
        const ObservedBlock& blk = net.blocks[b];
        double station = h[blk.station].first;
        // Targets at 10.00 and 11.02 with differences 2.00 and 3.00 give 8.00 and 8.02, so the
        // station starts at 8.01.
        if (!h[blk.station].known()) {
            RunningMean fromTargets;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net.targets[i];
                if (!std::isnan(t.heightDifference) && t.point != blk.station &&
                    h[t.point].known() && samePart(blk.station, t.point))
                    fromTargets.add(h[t.point].first - t.heightDifference);
            }
            station = fromTargets.value();
            // The block is not marked done here, so a target that becomes known later can queue it
            // again.
            if (fromTargets.count() == 0 || !std::isfinite(station)) continue;
            determine(blk.station, station);
        }
        done[b] = 1;
        // Targets that gave the station its height get a determination back as well: the one at
        // 10.00 above also receives 10.01.
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net.targets[i];
            if (!std::isnan(t.heightDifference) && t.point != blk.station &&
                samePart(blk.station, t.point))
                determine(t.point, station + t.heightDifference);
        }
    }
    // An origin stays at exactly 0, even where determinations coming back to it have moved its
    // mean.
    for (std::size_t p = 0; p < n; ++p)
        if (h[p].known()) result[p] = isOrigin[p] ? 0.0 : h[p].mean.value();
    return result;
}

} // namespace kal
