#include "network/network_sketch.h"

#include "text/cp1252.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace kal {

NetworkSketch sketchOf(const Network& network, double spreadLimit) {
    NetworkSketch sketch;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> sketchIndex(network.points.size(), kNone);
    for (std::size_t i = 0; i < network.points.size(); ++i) {
        const NetworkPoint& p = network.points[i];
        if (p.determinations == 0) {
            sketch.unreachable.push_back(cp1252ToUtf8(p.name));
            continue;
        }
        sketchIndex[i] = sketch.points.size();
        sketch.points.push_back({cp1252ToUtf8(p.name), p.y, p.x, false, p.spread > spreadLimit,
                                 p.spread, p.determinations});
    }

    sketch.blockStation.resize(network.blocks.size());
    sketch.blockOffsets.resize(network.blocks.size());
    sketch.blockTargets.resize(network.blocks.size());
    for (std::size_t b = 0; b < network.blocks.size(); ++b) {
        const NetworkBlock& block = network.blocks[b];
        sketch.blockOffsets[b] = block.offset;
        const std::size_t s =
            block.station < sketchIndex.size() ? sketchIndex[block.station] : kNone;
        if (!block.placed || s == kNone) continue;
        sketch.blockStation[b] = s;
        sketch.points[s].station = true;
    }

    // Each pair once, whichever end observed it.
    std::unordered_set<std::uint64_t> pairs;
    for (const NetworkRay& ray : network.rays) {
        const auto& station = sketch.blockStation[ray.block];
        const std::size_t to = ray.to < sketchIndex.size() ? sketchIndex[ray.to] : kNone;
        if (!station || to == kNone || to == *station) continue;
        sketch.blockTargets[ray.block].push_back(to);
        const std::size_t a = std::min(*station, to), b = std::max(*station, to);
        if (pairs.insert((static_cast<std::uint64_t>(a) << 32) | b).second)
            sketch.lines.push_back({*station, to});
    }

    if (!sketch.points.empty()) {
        sketch.minY = sketch.maxY = sketch.points[0].y;
        sketch.minX = sketch.maxX = sketch.points[0].x;
        for (const SketchPoint& p : sketch.points) {
            sketch.minY = std::min(sketch.minY, p.y);
            sketch.maxY = std::max(sketch.maxY, p.y);
            sketch.minX = std::min(sketch.minX, p.x);
            sketch.maxX = std::max(sketch.maxX, p.x);
        }
    }
    return sketch;
}

std::vector<std::size_t> blocksAtPoint(const NetworkSketch& sketch, std::size_t point) {
    std::vector<std::size_t> blocks;
    for (std::size_t b = 0; b < sketch.blockStation.size(); ++b)
        if (sketch.blockStation[b] == point) blocks.push_back(b);
    return blocks;
}

SketchFrame fitSketch(const NetworkSketch& sketch, double width, double height, double margin) {
    SketchFrame f;
    const double spanY = sketch.maxY - sketch.minY, spanX = sketch.maxX - sketch.minX;
    const double usableW = std::max(1.0, width - 2 * margin);
    const double usableH = std::max(1.0, height - 2 * margin);
    // A single point, points on one line or points a hair apart still get a finite scale:
    // no span counts as less than a millimetre.
    f.scale = std::min(usableW / std::max(spanY, 1e-3), usableH / std::max(spanX, 1e-3));
    f.minY = sketch.minY;
    f.maxX = sketch.maxX;
    f.left = margin + (usableW - spanY * f.scale) / 2;
    f.top = margin + (usableH - spanX * f.scale) / 2;
    return f;
}

} // namespace kal
