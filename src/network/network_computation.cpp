// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/network_computation.h"

#include "network/height_adjustment.h"
#include "network/height_propagation.h"
#include "network/observed_network.h"
#include "network/origin_choice.h"
#include "network/plane_adjustment.h"
#include "network/plane_propagation.h"
#include "network/point_status.h"

#include "computations/face_means.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <numeric>

namespace kal {

namespace {

// Brings the origin's part into the origin's frame: the origin station at (0, 0), its first
// block's circle reading 0 pointing north (where that block is placed), its height 0.
void holdOrigin(const ObservedNetwork& net, PlaneState& plane,
                std::vector<std::optional<double>>& heights, std::uint32_t originBlock) {
    const std::uint32_t origin = net.blocks[originBlock].station;
    const int part = plane.partOf[origin];
    if (part < 0) return;
    // A copy, because the loop below overwrites the origin's own entry while the other points
    // still need the old position.
    const PlanePoint at = plane.points[origin];
    const BlockPlacement& block = plane.blocks[originBlock];
    // Taken before any orientation changes, as `block` refers to the live entry. A start block
    // oriented at 30 gon gives a turn of -30, and every bearing of the part drops by 30.
    const double turn = block.placed && block.part == part ? -block.at.orientation : 0;
    const double c = std::cos(turn / kRho), s = std::sin(turn / kRho);
    // A bearing grows by `turn`: (y, x) turns clockwise by it.
    auto move = [&](PlanePoint p) {
        // With a turn of 100 gon, c is 0 and s is 1: a point 1 m north of the origin, (0, 1),
        // moves to (1, 0), 1 m east.
        const double y = p.y - at.y, x = p.x - at.x;
        return PlanePoint{y * c + x * s, x * c - y * s};
    };
    for (std::size_t p = 0; p < plane.points.size(); ++p)
        if (plane.partOf[p] == part) plane.points[p] = move(plane.points[p]);
    for (BlockPlacement& b : plane.blocks)
        if (b.placed && b.part == part) {
            b.at.station = move(b.at.station);
            b.at.orientation += turn;
            NormiereGon(b.at.orientation);
        }
    plane.points[origin] = {0, 0};
    if (block.placed && block.part == part) plane.blocks[originBlock].at.orientation = 0;
    // `h0` is a copy too: the loop also lowers the origin's own height to 0, and through a
    // reference the points after it would no longer be shifted.
    if (const auto h0 = heights[origin])
        for (std::size_t p = 0; p < heights.size(); ++p)
            if (plane.partOf[p] == part && heights[p]) *heights[p] -= *h0;
}

} // namespace

Network computeNetwork(const std::string& measurementPath, const NetworkOptions& options) {
    return computeNetwork(readObservedNetwork(measurementPath), options);
}

Network computeNetwork(const ObservedNetwork& net, const NetworkOptions& options) {
    if (net.blocks.empty()) {
        if (!options.origin.empty()) originBlock(net, options.origin); // throws: no such station
        return {};
    }
    const std::uint32_t first = originBlock(net, options.origin);
    PlanePropagation propagation(net);
    propagation.run(first);

    const std::size_t n = net.names.size();
    PlaneState plane;
    plane.points.resize(n);
    plane.partOf.resize(n);
    std::vector<int> determinations(n, 0);
    std::vector<double> spread(n, 0);
    const PointDeterminations& det = propagation.determinations();
    // Points without a part keep position (0, 0) and a count of 0; from here on `partOf` below 0
    // is what marks them as unreached.
    for (std::uint32_t p = 0; p < n; ++p) {
        plane.partOf[p] = propagation.partOf(p);
        if (plane.partOf[p] < 0) continue;
        plane.points[p] = det.value(p);
        determinations[p] = det.count(p);
        spread[p] = det.spread(p, det.value(p));
    }
    plane.blocks = propagation.blocks();
    // The origin station alone, where no part holds it (nothing it observed was placed).
    const std::uint32_t origin = net.blocks[first].station;
    // With two parts propagated and the origin in neither, the origin becomes part 2 and `parts`
    // becomes 3. It counts as determined once, by definition.
    int parts = static_cast<int>(propagation.partOrigins().size());
    if (plane.partOf[origin] < 0) {
        plane.partOf[origin] = parts++;
        plane.points[origin] = {0, 0};
        determinations[origin] = 1;
    }
    // Each part is held by the station and the orientation of the block it started at.
    std::vector<std::uint32_t> partOrigin(static_cast<std::size_t>(parts), UINT32_MAX);
    // A part whose starting block is not placed, or now belongs to another part, gets no datum
    // here and keeps UINT32_MAX in `partOrigin`.
    for (std::size_t k = 0; k < propagation.partOrigins().size(); ++k) {
        const std::uint32_t b = propagation.partOrigins()[k];
        if (plane.blocks[b].placed && plane.blocks[b].part == static_cast<int>(k)) {
            plane.datumPoint.push_back(net.blocks[b].station);
            plane.datumBlock.push_back(b);
            partOrigin[k] = net.blocks[b].station;
        }
    }
    // An origin that forms a part alone is held by its point only. It has no block to add, so
    // `datumPoint` can be one entry longer than `datumBlock`.
    if (partOrigin.back() == UINT32_MAX && plane.partOf[origin] == parts - 1) {
        plane.datumPoint.push_back(origin);
        partOrigin.back() = origin;
    }
    std::vector<std::optional<double>> heights =
        propagateHeights(net, plane.partOf, plane.datumPoint);

    Network out;
    PlaneAdjustment planeCheck;
    HeightAdjustment heightCheck;
    if (options.adjust) {
        // An error too small for the test to find may move a point by twice the distance
        // limit before it counts as weakly determined: at the limit itself, sights of a few
        // hundred metres at the usual standard deviations would mark most points.
        const double unseenLimit = 2 * options.spreadLimit;
        // The heights apart from the plane, on a second core.
        auto heightsDone = std::async(std::launch::async,
                                      [&net, &heights, &options, unseenLimit, partOf = plane.partOf,
                                       blocks = plane.blocks, datum = plane.datumPoint] {
                                          // Runs on the other thread with its own copies of the
                                          // parts, blocks and datum points, so it shares nothing
                                          // of `plane` with adjustPlane. `heights` is shared by
                                          // reference and must not be touched here until get() has
                                          // returned.
                                          return adjustHeights(net, heights, partOf, blocks, datum,
                                                               options.stdevs, unseenLimit);
                                      });
        // If this throws, the destructor of the future waits for the height task, so the
        // references that task holds stay valid until it ends.
        planeCheck = adjustPlane(net, plane, options.stdevs, unseenLimit);
        heightCheck = heightsDone.get();
        // One failed check is enough to leave the network unadjusted; the status then uses neither
        // of the two check lists.
        out.adjusted = planeCheck.solved && heightCheck.solved;
        if (!out.adjusted)
            out.notes.push_back("Die Ausgleichung war nicht möglich; die Koordinaten sind "
                                "Näherungswerte ohne Prüfung");
    }
    // Has to follow both adjustments, because it shifts the coordinates and heights they leave
    // behind, and precede the copying into the output points.
    holdOrigin(net, plane, heights, first);

    // Parts numbered from the origin's (1), then by size.
    std::vector<std::size_t> size(static_cast<std::size_t>(parts), 0);
    for (std::uint32_t p = 0; p < n; ++p)
        if (plane.partOf[p] >= 0) ++size[static_cast<std::size_t>(plane.partOf[p])];
    std::vector<int> rank(static_cast<std::size_t>(parts));
    std::iota(rank.begin(), rank.end(), 0);
    const int mainPart = plane.partOf[origin];
    // Sizes 5, 12 and 7 with the origin in part 2 give the order 2, 1, 0, so part 2 gets number 1,
    // part 1 number 2 and part 0 number 3. Parts of equal size keep their order of creation.
    std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) {
        if ((a == mainPart) != (b == mainPart)) return a == mainPart;
        return size[static_cast<std::size_t>(a)] > size[static_cast<std::size_t>(b)];
    });
    std::vector<int> number(static_cast<std::size_t>(parts), 0);
    int live = 0;
    // Parts left without points get no number, so the numbers in use have no gaps. The origin's
    // part holds at least the origin and therefore is always 1.
    for (int k : rank)
        if (size[static_cast<std::size_t>(k)] > 0) number[static_cast<std::size_t>(k)] = ++live;
    out.parts = live;
    if (live > 1)
        out.notes.push_back("Das Netz zerfällt in " + std::to_string(live) +
                            " Teile ohne gemeinsame Lage; jeder Teil hat sein eigenes System");
    if (net.implausibleValues > 0)
        out.notes.push_back(std::to_string(net.implausibleValues) +
                            " Werte außerhalb jeder Messung (Strecken über 100 km, Höhen über "
                            "10 km, keine Zahl) nicht verwendet");

    // Reached points by part, each in the order it became known; then the unreachable ones.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Unreached points sort behind every numbered part through INT32_MAX, and among themselves by
    // their index in `net`.
    auto key = [&](std::uint32_t p) {
        const int part = plane.partOf[p];
        return std::pair{part < 0 ? INT32_MAX : number[static_cast<std::size_t>(part)],
                         part < 0 ? p : propagation.firstKnown(p)};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    // Maps a point's index in `net` to its index in `out.points`. Filled while the points are
    // written, it serves the origin, the block stations, the rays and the observations afterwards,
    // so none of these can be set earlier.
    std::vector<std::size_t> index(n);
    // Both lists in file order already: merged, the two let go.
    std::vector<NetworkObservation> observations;
    observations.reserve(planeCheck.observations.size() + heightCheck.observations.size());
    // Relies on both lists being sorted by block. Within one block std::merge puts the plane
    // observations before the height differences.
    std::merge(
        planeCheck.observations.begin(), planeCheck.observations.end(),
        heightCheck.observations.begin(), heightCheck.observations.end(),
        std::back_inserter(observations),
        [](const NetworkObservation& a, const NetworkObservation& b) { return a.block < b.block; });
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<NetworkObservation>().swap(planeCheck.observations);
    std::vector<NetworkObservation>().swap(heightCheck.observations);
    StatusInput status;
    status.spreadLimit = options.spreadLimit;
    // The observations still carry point indices of `net` at this stage, matching
    // `determinations`, `spread` and the check lists. They must not be renumbered before
    // statusReasons has run.
    status.observations = &observations;
    status.pointCount = n;
    if (out.adjusted) {
        status.planeCheck = &planeCheck.check;
        status.heightCheck = &heightCheck.check;
    }
    const std::vector<std::uint8_t> reasons = statusReasons(
        status, determinations, spread, planeCheck.stdev,
        [&](std::uint32_t p) { return propagation.onTwoPoints(p); },
        [&](std::uint32_t p) {
            // The holding point of a part is treated like a point on a checked free station. The
            // UINT32_MAX entries of `partOrigin` match no point, as p stays below n.
            return propagation.onCheckedFreeStation(p) ||
                   std::find(partOrigin.begin(), partOrigin.end(), p) != partOrigin.end();
        });
    out.points.reserve(n);
    for (std::uint32_t p : order) {
        index[p] = out.points.size();
        NetworkPoint np;
        np.name = net.names[p];
        if (plane.partOf[p] >= 0) {
            np.y = plane.points[p].y;
            np.x = plane.points[p].x;
            np.height = heights[p];
            // At least 1 for a point with a part, since a count of 0 means unreachable to the
            // readers of the network.
            np.determinations = std::max(1, determinations[p]);
            np.spread = spread[p];
            np.part = number[static_cast<std::size_t>(plane.partOf[p])];
            np.reasons = reasons[p];
            np.status = statusOf(reasons[p]);
            // The list is empty when no adjustment was asked for; `stdev` then stays NaN.
            if (!planeCheck.stdev.empty()) np.stdev = planeCheck.stdev[p];
        }
        out.points.push_back(std::move(np));
    }
    out.origin = index[origin];

    out.blocks.reserve(net.blocks.size());
    for (std::size_t b = 0; b < net.blocks.size(); ++b) {
        const ObservedBlock& blk = net.blocks[b];
        const BlockPlacement& at = plane.blocks[b];
        // Placement counts only if the station's coordinates belong to the same part as the block;
        // otherwise orientation and position would come from different systems. The same test on
        // each target below keeps rays within one part.
        const bool placed = at.placed && plane.partOf[blk.station] == at.part;
        out.blocks.push_back({blk.offset, index[blk.station], placed, at.at.orientation});
        if (!placed) continue;
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const std::uint32_t p = net.targets[i].point;
            if (p != blk.station && plane.partOf[p] == at.part) out.rays.push_back({b, index[p]});
        }
    }
    // Only now do the observations change from indices of `net` to those of `out.points`.
    for (NetworkObservation& o : observations)
        o.to = static_cast<std::uint32_t>(index[o.to]);
    out.observations = std::move(observations);
    return out;
}

} // namespace kal
