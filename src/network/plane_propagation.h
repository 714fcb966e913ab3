// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Spreads plane coordinates through the network, best placed blocks first: a block on a known
// station is oriented on the known points it sees, a block on an unknown station placed by a
// free station fit, points seen by direction only intersected; every placed block then adds
// its polar points. Where nothing more can be placed, a new part starts at the best block
// left, and parts that come to share points are joined by a fit on them.
#include "network/free_station.h"
#include "network/observed_network.h"
#include "network/point_determinations.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kal {

struct BlockPlacement {
    bool placed = false;
    StationPlacement at; // in the frame of its part
    int part = -1;
    // Its orientation (or position) has a check: two or more known points agree with it.
    bool controlled = false;
};

class PlanePropagation {
  public:
    explicit PlanePropagation(const ObservedNetwork& net);

    // Starts at `originBlock` (its station at (0, 0), its circle reading 0 pointing north)
    // and goes on until no part can grow any more.
    void run(std::uint32_t originBlock);

    const PointDeterminations& determinations() const { return points_; }
    const std::vector<BlockPlacement>& blocks() const { return blocks_; }
    // The part holding the point, -1 where none reached it.
    int partOf(std::uint32_t point) const { return owner_[point]; }
    // The block each part started at.
    const std::vector<std::uint32_t>& partOrigins() const { return partOrigin_; }
    // Placed by a free station on two known points only: nothing checks it.
    bool onTwoPoints(std::uint32_t point) const { return freeStation_[point] == kOnTwo; }
    // Placed by a free station on three or more that agree: that checks it.
    bool onCheckedFreeStation(std::uint32_t point) const { return freeStation_[point] == kChecked; }
    // When the point became known in its part (smaller: earlier).
    std::uint32_t firstKnown(std::uint32_t point) const { return firstKnown_[point]; }

  private:
    struct Score {
        int controlled = 0;
        int known = 0;
        double longest = 0;
        auto operator<=>(const Score&) const = default;
    };
    struct Queued {
        Score score;
        std::uint32_t block;
        bool operator<(const Queued& o) const {
            return score < o.score || (score == o.score && block > o.block);
        }
    };

    void indexBlocksByPoint();
    void startPart(std::uint32_t block);
    void grow();
    std::optional<Score> score(std::uint32_t block) const;
    bool tryPlace(std::uint32_t block);
    void place(std::uint32_t block, StationPlacement at, bool controlled);
    bool determine(std::uint32_t point, PlanePoint p);
    std::optional<PlanePoint> known(std::uint32_t point) const;
    void notify(std::uint32_t point);
    bool intersectMarkedPoints();
    bool joinGrowingPart(bool withTwoTies);
    void dissolveGrowingPart();

    const ObservedNetwork& net_;
    PointDeterminations points_;
    // Determinations in the growing part's frame of points another part holds: what joins
    // the two.
    PointDeterminations ties_;
    std::vector<int> tiePart_;
    std::vector<int> owner_;
    static constexpr char kOnTwo = 1, kChecked = 2;
    std::vector<char> freeStation_;
    std::vector<std::uint32_t> firstKnown_;
    std::uint32_t known_ = 0;
    std::vector<BlockPlacement> blocks_;
    std::vector<std::uint32_t> partOrigin_;
    int growing_ = -1;
    std::vector<std::vector<std::uint32_t>> members_; // the points each part holds
    std::vector<std::uint32_t> tiePoints_;            // points with ties in the growing part
    std::vector<int> tiesWith_;    // per part: points it shares with the growing part
    std::vector<int> joinTriedAt_; // per part: the shared points a failed join had
    bool joinDue_ = false;
    // Blocks that may become placeable when a point becomes known: those standing on it and
    // those with a direction to it. blocksOf_[pointStart_[p] .. pointStart_[p + 1]).
    std::vector<std::uint32_t> pointStart_, blocksOf_;
    std::vector<Queued> queue_;         // a max-heap by score; stale entries are skipped
    std::vector<std::uint32_t> marked_; // points a new ray reached, to intersect
    std::vector<char> isMarked_;
};

} // namespace kal
