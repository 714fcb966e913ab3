// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/plane_propagation.h"

#include "network/intersection.h"
#include "network/orientation.h"
#include "network/origin_choice.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

// A point of one part's frame in another's: turned by `rotation` gon about the first
// frame's origin, which lies at `origin` in the second.
PlanePoint moved(PlanePoint p, PlanePoint origin, double rotation) {
    // The origin itself has no bearing, so it maps straight to where the frame was placed.
    const double d = std::hypot(p.y, p.x);
    if (d == 0) return origin;
    // Turning about the frame's origin keeps the distance and only adds to the bearing. With p at
    // y 0, x 10, origin at y 100, x 200 and a rotation of 100 gon, the result is y 110, x 200.
    return polarPoint(origin, bearing({0, 0}, p) + rotation, d);
}

} // namespace

// Every per-point vector is sized by the names and every per-block one by the blocks, so indices
// are used unchecked later. The network is held by reference and must outlive this object. A part
// of -1 means none.
PlanePropagation::PlanePropagation(const ObservedNetwork& net)
    : net_(net), points_(net.names.size()), ties_(net.names.size()), tiePart_(net.names.size(), -1),
      owner_(net.names.size(), -1), freeStation_(net.names.size(), 0),
      firstKnown_(net.names.size(), UINT32_MAX), blocks_(net.blocks.size()),
      isMarked_(net.names.size(), 0) {
    indexBlocksByPoint();
}

// Builds the lists in two passes over the same links: the first counts them per point, the second
// writes the block numbers. Blocks are visited in ascending order, so repeats of a block within
// one point's list end up adjacent, which notify() and intersectMarkedPoints() rely on to skip
// them.
void PlanePropagation::indexBlocksByPoint() {
    const std::size_t n = net_.names.size();
    pointStart_.assign(n + 1, 0);
    auto eachLink = [&](auto&& visit) {
        for (std::uint32_t b = 0; b < net_.blocks.size(); ++b) {
            const ObservedBlock& blk = net_.blocks[b];
            visit(blk.station, b);
            for (std::uint32_t i = blk.first; i < blk.end; ++i)
                if (net_.targets[i].hasDirection()) visit(net_.targets[i].point, b);
        }
    };
    // Counts go one slot further so that the running sum turns them into start positions: counts
    // of 2, 0 and 1 become 0, 2, 2, 3, and point 1 gets an empty range.
    eachLink([&](std::uint32_t p, std::uint32_t) { ++pointStart_[p + 1]; });
    for (std::size_t p = 0; p < n; ++p)
        pointStart_[p + 1] += pointStart_[p];
    blocksOf_.resize(pointStart_[n]);
    std::vector<std::uint32_t> fill(pointStart_.begin(), pointStart_.end() - 1);
    eachLink([&](std::uint32_t p, std::uint32_t b) { blocksOf_[fill[p]++] = b; });
}

// Alternates between growing the current part, joining it to an earlier one and starting the next.
// An origin block out of range leaves everything undetermined.
void PlanePropagation::run(std::uint32_t originBlock) {
    if (originBlock >= net_.blocks.size()) return;
    // Blocks that may start a part, best first: most polar observations of distinct points.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> starts; // (-count, block)
    const std::vector<std::uint32_t> polarCounts = polarPointCounts(net_);
    for (std::uint32_t b = 0; b < net_.blocks.size(); ++b) {
        const std::uint32_t polar = polarCounts[b];
        // Subtracting from the maximum makes an ascending sort put high counts first, with the
        // lower block number first among equal counts.
        if (polar > 0 && b != originBlock) starts.emplace_back(UINT32_MAX - polar, b);
    }
    std::sort(starts.begin(), starts.end());

    startPart(originBlock);
    std::size_t next = 0;
    while (true) {
        grow();
        // Joined where it shares points with a part before it; a part of its starting point
        // alone has no geometry to keep, so its station is left for other parts to place.
        if (joinGrowingPart(true)) continue;
        if (members_[static_cast<std::size_t>(growing_)].size() < 2) dissolveGrowingPart();
        // `next` only moves forward, so a block whose part was dissolved is not started a second
        // time and the loop ends.
        while (next < starts.size() && blocks_[starts[next].second].placed)
            ++next;
        if (next == starts.size()) break;
        startPart(starts[next++].second);
    }
}

// Opens a new frame with the block's station at its origin. growing_ has to be set first, because
// determine() and place() file everything under it. If another part already holds the station, the
// origin becomes a tie to that part.
void PlanePropagation::startPart(std::uint32_t block) {
    growing_ = static_cast<int>(partOrigin_.size());
    partOrigin_.push_back(block);
    members_.emplace_back();
    tiePoints_.clear();
    // Ties are counted against the growing part only, so the counts start afresh with one slot for
    // each part so far, including this one.
    tiesWith_.assign(partOrigin_.size(), 0);
    joinTriedAt_.assign(partOrigin_.size(), 0);
    joinDue_ = false;
    determine(net_.blocks[block].station, {0, 0});
    place(block, {{0, 0}, 0}, true);
}

void PlanePropagation::grow() {
    do {
        while (!queue_.empty()) {
            std::pop_heap(queue_.begin(), queue_.end());
            const Queued q = queue_.back();
            queue_.pop_back();
            // A block is queued again whenever a further point it sees becomes known, so older
            // entries can outlive its placement.
            if (blocks_[q.block].placed) continue;
            const auto now = score(q.block);
            if (!now) continue;
            if (*now != q.score) { // it changed since: its newer entry decides
                queue_.push_back({*now, q.block});
                std::push_heap(queue_.begin(), queue_.end());
                if (*now > q.score) continue;
            }
            tryPlace(q.block);
            // Three shared points with a part before it join the growing part at once.
            if (joinDue_) {
                // Cleared before the attempt: if the fit fails, determine() raises it again only
                // once there are more shared points than the failed attempt had.
                joinDue_ = false;
                joinGrowingPart(false);
            }
        }
    } while (intersectMarkedPoints());
}

// Gives coordinates in the growing part's frame only. A point held by another part counts as known
// here only through its ties; its value in points_ belongs to a different frame and must not be
// mixed in.
std::optional<PlanePoint> PlanePropagation::known(std::uint32_t point) const {
    if (owner_[point] == growing_) return points_.value(point);
    if (tiePart_[point] == growing_ && ties_.determined(point)) return ties_.value(point);
    return std::nullopt;
}

// Rates how well a block could be placed now, or gives nothing if too few known points are in
// sight. Scores compare by control first, then by number of points, then by the longest sight.
std::optional<PlanePropagation::Score> PlanePropagation::score(std::uint32_t block) const {
    const ObservedBlock& blk = net_.blocks[block];
    const auto station = known(blk.station);
    Score s;
    std::uint32_t last = UINT32_MAX;
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net_.targets[i];
        if (t.point == blk.station || t.point == last) continue;
        // With a known station a direction is enough to orient the block; an unknown station needs
        // direction and distance.
        if (!(station ? t.hasDirection() : t.polar())) continue;
        const auto at = known(t.point);
        if (!at) continue;
        last = t.point;
        ++s.known;
        s.longest = std::max(s.longest, station ? distanceBetween(*station, *at) : t.distance);
    }
    // One known target fixes the orientation of a known station, two fix a free station. One more
    // than that gives a check: a known station with two targets scores as controlled, a free
    // station with two does not.
    const int needed = station ? 1 : 2;
    if (s.known < needed) return std::nullopt;
    s.controlled = s.known > needed ? 1 : 0;
    return s;
}

// Queues the unplaced blocks that have this point as station or target, if they can now be scored.
// The point's value must be stored before the call, since score() reads it through known().
void PlanePropagation::notify(std::uint32_t point) {
    for (std::uint32_t k = pointStart_[point]; k < pointStart_[point + 1]; ++k) {
        const std::uint32_t b = blocksOf_[k];
        // A block seeing the point twice is listed twice, next to each other.
        if ((k > pointStart_[point] && blocksOf_[k - 1] == b) || blocks_[b].placed) continue;
        if (const auto s = score(b)) {
            queue_.push_back({*s, b});
            std::push_heap(queue_.begin(), queue_.end());
        }
    }
}

// Records one determination in the growing part's frame. The first part to reach a point owns it;
// what another part finds for it later is kept apart as a tie, because the frames differ.
bool PlanePropagation::determine(std::uint32_t point, PlanePoint p) {
    // Huge numbers in a damaged file can carry a point past the largest double: that is no
    // determination.
    if (!std::isfinite(p.y) || !std::isfinite(p.x)) return false;
    if (owner_[point] < 0) {
        owner_[point] = growing_;
        firstKnown_[point] = known_++;
        members_[static_cast<std::size_t>(growing_)].push_back(point);
    }
    if (owner_[point] == growing_) {
        points_.add(point, p);
        // Further determinations shift the value but make no new point known, so only the first
        // one wakes the blocks; grow() scores an entry again when it takes it out.
        if (points_.count(point) == 1) notify(point);
        return true;
    }
    if (tiePart_[point] != growing_) {
        // Ties left by an earlier growing part are in that part's frame and would spoil the mean.
        ties_.clear(point);
        tiePart_[point] = growing_;
    }
    ties_.add(point, p);
    if (ties_.count(point) == 1) {
        tiePoints_.push_back(point);
        const auto other = static_cast<std::size_t>(owner_[point]);
        // A failed attempt is repeated only with more shared points: after a failure with 3, the
        // 4th makes a join due again.
        if (++tiesWith_[other] >= 3 && tiesWith_[other] > joinTriedAt_[other]) joinDue_ = true;
        notify(point);
    }
    return true;
}

// Orients the block if its station is known, otherwise fits the station from polar sights to known
// points. On false the block stays unplaced and can be queued again when another of its points
// becomes known.
bool PlanePropagation::tryPlace(std::uint32_t block) {
    const ObservedBlock& blk = net_.blocks[block];
    if (const auto station = known(blk.station)) {
        std::vector<OrientationSighting> sights;
        for (std::uint32_t i = blk.first; i < blk.end; ++i) {
            const ObservedTarget& t = net_.targets[i];
            if (!t.hasDirection() || t.point == blk.station) continue;
            const auto target = known(t.point);
            // Two points in practically one place give no usable bearing.
            if (!target || distanceBetween(*station, *target) < kSamePlace) continue;
            sights.push_back(
                {t.direction, bearing(*station, *target), distanceBetween(*station, *target)});
        }
        const auto o = robustOrientation(sights);
        if (!o) return false;
        place(block, {*station, o->value}, o->used >= 2);
        return true;
    }
    std::vector<PolarSighting> sightings;
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net_.targets[i];
        if (!t.polar() || t.point == blk.station) continue;
        if (const auto target = known(t.point))
            sightings.push_back({t.direction, t.distance, *target});
    }
    const auto fit = fitFreeStation(sightings);
    // determine() comes last because it stores the station; an unusable orientation must be ruled
    // out before that.
    if (!fit || !std::isfinite(fit->at.orientation) || !determine(blk.station, fit->at.station))
        return false;
    // A station once checked keeps that mark, even if another of its blocks is later fitted on two
    // points only.
    if (freeStation_[blk.station] != kChecked)
        freeStation_[blk.station] = fit->controlled ? kChecked : kOnTwo;
    place(block, fit->at, fit->controlled);
    return true;
}

void PlanePropagation::place(std::uint32_t block, StationPlacement at, bool controlled) {
    // Marked as placed before any target is determined, so that the notify() calls this sets off
    // do not queue the same block again.
    blocks_[block] = {true, at, growing_, controlled};
    const ObservedBlock& blk = net_.blocks[block];
    for (std::uint32_t i = blk.first; i < blk.end; ++i) {
        const ObservedTarget& t = net_.targets[i];
        if (t.point == blk.station || !t.hasDirection()) continue;
        // Points already known get this determination too, which feeds their mean and spread, or a
        // tie if another part holds them. Points seen by direction only are just marked, since one
        // ray cannot fix them.
        if (t.polar())
            determine(t.point, polarPoint(at.station, t.direction + at.orientation, t.distance));
        else if (!known(t.point) && !isMarked_[t.point]) {
            isMarked_[t.point] = 1;
            marked_.push_back(t.point);
        }
    }
}

bool PlanePropagation::intersectMarkedPoints() {
    std::vector<std::pair<std::uint32_t, Intersection>> found;
    std::vector<Ray> rays;
    const std::vector<std::uint32_t> candidates = std::move(marked_);
    marked_.clear();
    for (std::uint32_t p : candidates) {
        // Unmarked even if the crossing fails, so that the next block placed with a ray to the
        // point can mark it again.
        isMarked_[p] = 0;
        if (known(p)) continue;
        rays.clear();
        for (std::uint32_t k = pointStart_[p]; k < pointStart_[p + 1]; ++k) {
            const std::uint32_t b = blocksOf_[k];
            const ObservedBlock& blk = net_.blocks[b];
            if (k > pointStart_[p] && blocksOf_[k - 1] == b) continue;
            // Only stations in the growing part's frame can give rays that cross meaningfully.
            if (!blocks_[b].placed || blocks_[b].part != growing_ || blk.station == p) continue;
            for (std::uint32_t i = blk.first; i < blk.end; ++i) {
                const ObservedTarget& t = net_.targets[i];
                if (t.point == p && t.hasDirection())
                    rays.push_back(
                        {blocks_[b].at.station, t.direction + blocks_[b].at.orientation});
            }
        }
        if (rays.size() < 2) continue;
        if (auto x = intersect(rays)) found.emplace_back(p, std::move(*x));
    }
    // Determined only now, so that one point's rays do not depend on another's crossing.
    // Another round only when a point became known: otherwise nothing would change.
    bool progress = false;
    for (const auto& [p, x] : found) {
        // determine() stands before the `||` so that it runs for every point; the other way round
        // it would be skipped after the first success.
        progress = determine(p, x.point) || progress;
        for (const PlanePoint& c : x.checks)
            determine(p, c);
    }
    return progress;
}

// Fits the growing part onto an earlier one that shares enough points, moves all it holds into
// that part's frame and goes on with that part as the growing one. At most one join is made per
// call; false means none was possible.
bool PlanePropagation::joinGrowingPart(bool withTwoTies) {
    const int needed = withTwoTies ? 2 : 3;
    for (std::size_t part = 0; part < tiesWith_.size(); ++part) {
        if (static_cast<int>(part) == growing_ || tiesWith_[part] < needed ||
            tiesWith_[part] <= joinTriedAt_[part])
            continue;
        // The shared points as seen from the growing part's origin, onto the other part.
        std::vector<PolarSighting> shared;
        std::vector<std::uint32_t> sharedPoints;
        for (std::uint32_t p : tiePoints_) {
            if (owner_[p] != static_cast<int>(part) || tiePart_[p] != growing_) continue;
            const PlanePoint here = ties_.value(p);
            // Each shared point acts as a polar sight from the growing part's origin to its
            // coordinates in the other part. The free station fit then yields where that origin
            // lies and how far the frame is turned.
            shared.push_back({bearing({0, 0}, here), std::hypot(here.y, here.x), points_.value(p)});
            sharedPoints.push_back(p);
        }
        const auto fit = fitFreeStation(shared);
        if (!fit) {
            joinTriedAt_[part] = tiesWith_[part];
            continue;
        }
        const PlanePoint origin = fit->at.station;
        const double rotation = fit->at.orientation;
        const auto f = [&](PlanePoint p) { return moved(p, origin, rotation); };
        const auto from = static_cast<std::size_t>(growing_);
        // The earlier part survives under its own number. The joined part keeps an empty slot, so
        // the numbers of the other parts stay valid.
        growing_ = static_cast<int>(part);
        std::vector<std::uint32_t> joined = std::move(members_[from]);
        members_[from].clear();
        for (std::uint32_t p : joined) {
            owner_[p] = growing_;
            // All single determinations are moved, not just the value, so that the spread stays
            // meaningful in the new frame.
            points_.transform(p, f);
            members_[part].push_back(p);
        }
        for (std::uint32_t p : sharedPoints) {
            // The ties become ordinary determinations of the owning part, so a shared point gains
            // the checks from both sides.
            ties_.forEach(p, [&](PlanePoint q) { points_.add(p, f(q)); });
            ties_.clear(p);
            tiePart_[p] = -1;
        }
        for (BlockPlacement& b : blocks_)
            if (b.placed && b.part == static_cast<int>(from)) {
                b.part = growing_;
                b.at.station = f(b.at.station);
                // Orientations turn with the frame: 350 gon and a rotation of 100 give 450, which
                // is brought back to 50.
                b.at.orientation += rotation;
                NormiereGon(b.at.orientation);
            }
        // Ties of the joined part with third parts become ties of this one.
        std::vector<std::uint32_t> stillTied;
        tiesWith_.assign(partOrigin_.size(), 0);
        joinTriedAt_.assign(partOrigin_.size(), 0);
        for (std::uint32_t p : tiePoints_) {
            if (tiePart_[p] != static_cast<int>(from)) continue;
            if (owner_[p] == growing_) { // tied to this part through another way
                ties_.clear(p);
                tiePart_[p] = -1;
                continue;
            }
            ties_.transform(p, f);
            tiePart_[p] = growing_;
            ++tiesWith_[static_cast<std::size_t>(owner_[p])];
            stillTied.push_back(p);
        }
        tiePoints_ = std::move(stillTied);
        // For this part the joined points are newly known, so unplaced blocks that see points of
        // both sides may now have enough of them.
        for (std::uint32_t p : joined)
            notify(p);
        for (std::uint32_t p : sharedPoints)
            notify(p);
        return true;
    }
    return false;
}

// Takes back everything the growing part recorded, so that its station and blocks are free for
// other parts. Its number stays in use with no members, and its starting block stays listed in
// partOrigin_.
void PlanePropagation::dissolveGrowingPart() {
    auto& members = members_[static_cast<std::size_t>(growing_)];
    for (std::uint32_t p : members) {
        owner_[p] = -1;
        points_.clear(p);
        freeStation_[p] = 0;
    }
    members.clear();
    for (std::uint32_t p : tiePoints_)
        if (tiePart_[p] == growing_) {
            ties_.clear(p);
            tiePart_[p] = -1;
        }
    tiePoints_.clear();
    // Resetting the placement lets score() and tryPlace() consider the block again.
    for (std::uint32_t b = 0; b < blocks_.size(); ++b)
        if (blocks_[b].placed && blocks_[b].part == growing_) blocks_[b] = {};
}

} // namespace kal
