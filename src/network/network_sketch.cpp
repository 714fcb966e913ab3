// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/network_sketch.h"

#include "text/cp1252.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace kal {

namespace {

// Turns a computed network into the data for a picture with accompanying text, and answers
// questions about the result. sketchOf first sorts the points into drawn, apart and unreachable,
// noting where each drawn one went; stations, rays and suspect observations are then translated
// through that table, so the points have to come first. The remaining functions only read the
// finished sketch, for status counts, the blocks at a point, the scale and the list of names left
// out of the picture.
std::uint64_t pairKey(std::size_t a, std::size_t b) {
    // The smaller index goes into the upper 32 bits, so (7, 3) and (3, 7) share one key. Indices
    // must fit into 32 bits.
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

} // namespace

NetworkSketch sketchOf(const Network& network) {
    NetworkSketch sketch;
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> sketchIndex(network.points.size(), kNone);
    for (std::size_t i = 0; i < network.points.size(); ++i) {
        const NetworkPoint& p = network.points[i];
        if (p.determinations == 0) {
            sketch.unreachable.push_back(cp1252ToUtf8(p.name));
            continue;
        }
        if (p.part != 1) {
            // Part 2 goes to slot 0 and part 3 to slot 1. If part 3 comes first, the list grows to
            // two and slot 0 stays empty.
            if (sketch.apart.size() < static_cast<std::size_t>(p.part - 1))
                sketch.apart.resize(static_cast<std::size_t>(p.part - 1));
            sketch.apart[static_cast<std::size_t>(p.part - 2)].push_back(cp1252ToUtf8(p.name));
            continue;
        }
        // A point no number can hold has no place in the picture (a damaged file).
        if (!std::isfinite(p.y) || !std::isfinite(p.x)) {
            sketch.unreachable.push_back(cp1252ToUtf8(p.name));
            continue;
        }
        sketchIndex[i] = sketch.points.size();
        sketch.points.push_back({cp1252ToUtf8(p.name), p.y, p.x, false, p.status, p.reasons,
                                 p.spread, p.determinations});
    }
    if (network.origin < network.points.size())
        sketch.origin = cp1252ToUtf8(network.points[network.origin].name);
    for (const std::string& note : network.notes)
        sketch.notes.push_back(note); // already UTF-8

    // One entry per block, drawn or not, so block numbers stay the same as in the network; a block
    // that is not drawn keeps an empty station.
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
        // Every ray is kept for its block, while the line is added only for the first ray between
        // the two points.
        sketch.blockTargets[ray.block].push_back(to);
        if (pairs.insert(pairKey(*station, to)).second) sketch.lines.push_back({*station, to});
    }
    // Emptied for reuse: a suspect line joins a pair that may already have an ordinary line.
    pairs.clear();
    for (const NetworkObservation& o : network.observations) {
        if (!o.suspect) continue;
        const NetworkBlock& block = network.blocks[o.block];
        // Listed even when an end is not drawn; only the line below needs both ends in the
        // picture.
        sketch.suspects.push_back({o.block, cp1252ToUtf8(network.points[block.station].name),
                                   cp1252ToUtf8(network.points[o.to].name), o.kind, o.residual,
                                   o.normalised});
        const auto& station = sketch.blockStation[o.block];
        const std::size_t to = o.to < sketchIndex.size() ? sketchIndex[o.to] : kNone;
        if (station && to != kNone && pairs.insert(pairKey(*station, to)).second)
            sketch.suspectLines.push_back({*station, to});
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

// Covers drawn points only; unreachable ones and those of parts apart are not in `sketch.points`.
StatusCounts statusCounts(const NetworkSketch& sketch) {
    StatusCounts c;
    for (const SketchPoint& p : sketch.points) {
        if (p.status == PointStatus::Suspect)
            ++c.suspect;
        else if (p.status == PointStatus::Uncontrolled)
            ++c.uncontrolled;
        else
            ++c.controlled;
    }
    return c;
}

std::vector<std::size_t> blocksAtPoint(const NetworkSketch& sketch, std::size_t point) {
    std::vector<std::size_t> blocks;
    // The empty station of an undrawn block compares unequal to any index, so such blocks drop
    // out.
    for (std::size_t b = 0; b < sketch.blockStation.size(); ++b)
        if (sketch.blockStation[b] == point) blocks.push_back(b);
    return blocks;
}

SketchFrame fitSketch(const NetworkSketch& sketch, double width, double height, double margin) {
    SketchFrame f;
    // Extents beyond what a double can subtract (a damaged file) count as one line.
    double spanY = sketch.maxY - sketch.minY, spanX = sketch.maxX - sketch.minX;
    if (!std::isfinite(spanY)) spanY = 0;
    if (!std::isfinite(spanX)) spanX = 0;
    // At least 1, so margins wider than the area cannot make the scale zero or negative.
    const double usableW = std::max(1.0, width - 2 * margin);
    const double usableH = std::max(1.0, height - 2 * margin);
    // A single point, points on one line or points a hair apart still get a finite scale:
    // no span counts as less than a millimetre.
    f.scale = std::min(usableW / std::max(spanY, 1e-3), usableH / std::max(spanX, 1e-3));
    // The left edge belongs to the smallest Y and the top edge to the largest X, which puts north
    // at the top.
    f.minY = sketch.minY;
    f.maxX = sketch.maxX;
    // Centres the picture: 220 by 120 with margin 10 leaves 200 by 100, so spans of 50 and 50 give
    // scale 2, left 60 and top 10.
    f.left = margin + (usableW - spanY * f.scale) / 2;
    f.top = margin + (usableH - spanX * f.scale) / 2;
    return f;
}

std::vector<std::string> undrawnText(const NetworkSketch& sketch, std::size_t width,
                                     std::size_t lines) {
    std::vector<std::pair<std::string, const std::vector<std::string>*>> groups;
    if (!sketch.unreachable.empty()) groups.emplace_back("Nicht erreichbar", &sketch.unreachable);
    for (std::size_t k = 0; k < sketch.apart.size(); ++k)
        if (!sketch.apart[k].empty())
            groups.emplace_back("Teil " + std::to_string(k + 2) + " für sich", &sketch.apart[k]);
    std::vector<std::string> out;
    std::size_t total = 0, shown = 0;
    for (const auto& g : groups)
        total += g.second->size();
    for (const auto& [title, names] : groups) {
        std::string line = title + ":";
        for (const std::string& name : *names) {
            // The 1 is the space before the name. A name too long for any line still gets a line
            // of its own.
            if (utf8Length(line) + 1 + utf8Length(name) > width) {
                // On the last permitted line the names stop here. A `lines` of 0 never matches and
                // so sets no limit.
                if (out.size() + 1 == lines) break;
                out.push_back(line);
                line = " ";
            }
            line += ' ' + name;
            ++shown;
        }
        // `shown` and `total` run over all groups, so the number also covers groups not begun: 10
        // names with 6 written end in "… 4 weitere".
        if (out.size() + 1 == lines && shown < total) {
            line += " … " + std::to_string(total - shown) + " weitere";
            out.push_back(line);
            return out;
        }
        out.push_back(line);
    }
    return out;
}

} // namespace kal
