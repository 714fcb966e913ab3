// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/origin_choice.h"

#include "io/error.h"
#include "text/cp1252.h"

#include <numeric>
#include <vector>

namespace kal {

namespace {

// Picks the block whose station the coordinates start from. Given a name, originBlock takes the
// first block of that station; otherwise it joins points into connected parts along their polar
// observations and ranks the blocks by the size of their part, then by the counts from
// polarPointCounts. Parts is the disjoint-set structure behind this, and its size is meaningful
// only after all joins are done.
class Parts {
  public:
    explicit Parts(std::size_t n) : parent_(n), size_(n, 1) {
        std::iota(parent_.begin(), parent_.end(), 0u);
    }
    std::uint32_t root(std::uint32_t p) {
        while (parent_[p] != p) {
            // Points each visited node at its grandparent, which shortens the path for later
            // lookups without changing the root.
            parent_[p] = parent_[parent_[p]];
            p = parent_[p];
        }
        return p;
    }
    void join(std::uint32_t a, std::uint32_t b) {
        a = root(a);
        b = root(b);
        if (a == b) return;
        // Hanging the smaller tree under the larger keeps the paths short; only the size at a root
        // is kept up to date, which is why size() looks up the root first.
        if (size_[a] < size_[b]) std::swap(a, b);
        parent_[b] = a;
        size_[a] += size_[b];
    }
    std::uint32_t size(std::uint32_t p) { return size_[root(p)]; }

  private:
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> size_;
};

} // namespace

std::uint32_t originBlock(const ObservedNetwork& net, const std::string& name) {
    if (!name.empty()) {
        for (std::uint32_t b = 0; b < net.blocks.size(); ++b)
            if (net.names[net.blocks[b].station] == name) return b;
        throw KaloviraError("Standpunkt " + cp1252ToUtf8(name) + " kommt in der Datei nicht vor");
    }
    Parts parts(net.names.size());
    for (const ObservedBlock& blk : net.blocks)
        for (std::uint32_t i = blk.first; i < blk.end; ++i)
            if (net.targets[i].polar()) parts.join(blk.station, net.targets[i].point);
    // In the largest part, the block that places most.
    const std::vector<std::uint32_t> polarCounts = polarPointCounts(net);
    // Every part has at least one point, so the first block always replaces these zeros. With no
    // blocks at all the result is still 0, which then indexes nothing.
    std::uint32_t best = 0, bestSize = 0, bestPolar = 0;
    for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
        const std::uint32_t polar = polarCounts[b];
        const std::uint32_t size = parts.size(net.blocks[b].station);
        if (size > bestSize || (size == bestSize && polar > bestPolar)) {
            best = b;
            bestSize = size;
            bestPolar = polar;
        }
    }
    return best;
}

std::vector<std::uint32_t> polarPointCounts(const ObservedNetwork& net) {
    std::vector<std::uint32_t> counts(net.blocks.size(), 0);
    // Holds the last block that counted each point, so it needs no clearing between blocks. If
    // block 3 sights point 7 twice, the second sighting finds seen[7] == 3 and is not counted,
    // while block 5 can count the point again.
    std::vector<std::uint32_t> seen(net.names.size(), UINT32_MAX);
    for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
        const ObservedBlock& blk = net.blocks[b];
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net.targets[i];
            if (t.polar() && t.point != blk.station && seen[t.point] != b) {
                seen[t.point] = b;
                ++counts[b];
            }
        }
    }
    return counts;
}

} // namespace kal
