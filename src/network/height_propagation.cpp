#include "network/height_propagation.h"

#include <cmath>
#include <deque>

namespace kal {

namespace {

struct HeightSum {
    double first = NAN;
    double sum = 0;
    int count = 0;
    bool known() const { return count > 0; }
};

} // namespace

std::vector<std::optional<double>> propagateHeights(const ObservedNetwork& net,
                                                    std::uint32_t origin) {
    const std::size_t n = net.names.size();
    std::vector<std::optional<double>> result(n);
    if (origin >= n) return result;

    // Blocks touching each point by their station or a height difference.
    std::vector<std::vector<std::uint32_t>> blocksOf(n);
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
        HeightSum& s = h[p];
        if (!s.known()) {
            s.first = value;
            for (std::uint32_t b : blocksOf[p])
                if (!done[b]) pending.push_back(b);
        }
        s.sum += value;
        ++s.count;
    };
    determine(origin, 0);
    while (!pending.empty()) {
        const std::uint32_t b = pending.front();
        pending.pop_front();
        if (done[b]) continue;
        const ObservedBlock& blk = net.blocks[b];
        double station = h[blk.station].first;
        if (!h[blk.station].known()) {
            double sum = 0;
            int count = 0;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net.targets[i];
                if (!std::isnan(t.heightDifference) && t.point != blk.station &&
                    h[t.point].known()) {
                    sum += h[t.point].first - t.heightDifference;
                    ++count;
                }
            }
            if (count == 0) continue;
            station = sum / count;
            determine(blk.station, station);
        }
        done[b] = 1;
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net.targets[i];
            if (!std::isnan(t.heightDifference) && t.point != blk.station)
                determine(t.point, station + t.heightDifference);
        }
    }
    for (std::size_t p = 0; p < n; ++p)
        if (h[p].known()) result[p] = p == origin ? 0.0 : h[p].sum / h[p].count;
    return result;
}

} // namespace kal
