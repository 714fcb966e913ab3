/*
 * Turns the observed network of a measurement file into local coordinates. One station block is
 * chosen as the start, plane positions and orientations spread from it, and heights are propagated
 * separately from the same station's point. The results meet in one Network, whose points are
 * renumbered so that the reached ones come first.
 */
#include "network/approximate_coordinates.h"

#include "network/height_propagation.h"
#include "network/observed_network.h"
#include "network/origin_choice.h"
#include "network/plane_propagation.h"

namespace kal {

namespace {

Network assemble(const ObservedNetwork& net, std::uint32_t origin, const PlanePropagation& plane,
                 const std::vector<std::optional<double>>& heights) {
    Network out;
    const PointDeterminations& det = plane.determinations();
    const auto summary = det.summarize(origin, {0, 0});

    // Translates point numbers of `net` into positions in `out.points`, which follow the order of
    // determination. Blocks and rays below refer to points through it, so both filling loops have
    // to finish first.
    std::vector<std::size_t> index(net.names.size());
    std::vector<char> reached(net.names.size(), 0);
    out.points.reserve(net.names.size());
    for (std::uint32_t p : det.order()) {
        reached[p] = 1;
        index[p] = out.points.size();
        NetworkPoint np;
        np.name = net.names[p];
        np.y = summary[p].mean.y;
        np.x = summary[p].mean.x;
        np.height = heights[p];
        np.determinations = summary[p].count;
        np.spread = summary[p].spread;
        out.points.push_back(std::move(np));
    }
    // Unreached points carry only their name; their zero determinations tell them from a point
    // that really lies at (0, 0).
    for (std::uint32_t p = 0; p < net.names.size(); ++p)
        if (!reached[p]) {
            index[p] = out.points.size();
            NetworkPoint np;
            np.name = net.names[p];
            out.points.push_back(std::move(np));
        }
    out.origin = net.names.empty() ? 0 : index[origin];

    out.blocks.reserve(net.blocks.size());
    for (std::size_t b = 0; b < net.blocks.size(); ++b) {
        const ObservedBlock& blk = net.blocks[b];
        const BlockPlacement& at = plane.blocks()[b];
        out.blocks.push_back({blk.offset, index[blk.station], at.placed, at.at.orientation});
        if (!at.placed) continue;
        // A target that is the block's own station would give a ray of no length and is left out.
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const std::uint32_t p = net.targets[i].point;
            if (p != blk.station && reached[p]) out.rays.push_back({b, index[p]});
        }
    }
    return out;
}

} // namespace

Network approximateCoordinates(const std::string& measurementPath, const std::string& origin) {
    const ObservedNetwork net = readObservedNetwork(measurementPath);
    if (net.blocks.empty()) {
        // Even without any block a named origin has to be refused, not answered with an empty
        // network.
        if (!origin.empty()) originBlock(net, origin); // throws: no such station
        return {};
    }
    const std::uint32_t first = originBlock(net, origin);
    PlanePropagation plane(net);
    plane.run(first);
    const std::uint32_t originPoint = net.blocks[first].station;
    return assemble(net, originPoint, plane, propagateHeights(net, originPoint));
}

} // namespace kal
