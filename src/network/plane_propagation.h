#pragma once
// Spreads the coordinates from the origin block through the network until nothing changes:
// blocks on known stations are oriented on the known points they see, blocks on unknown
// stations placed by a free station fit, points seen by direction only from two placed
// stations intersected; every placed block then adds its polar points.
#include "network/free_station.h"
#include "network/observed_network.h"
#include "network/point_determinations.h"

#include <cstdint>
#include <vector>

namespace kal {

struct BlockPlacement {
    bool placed = false;
    StationPlacement at;
};

class PlanePropagation {
  public:
    explicit PlanePropagation(const ObservedNetwork& net);

    // The origin block's station at (0, 0), its circle reading 0 pointing north.
    void run(std::uint32_t originBlock);

    const PointDeterminations& determinations() const { return points_; }
    const std::vector<BlockPlacement>& blocks() const { return blocks_; }

  private:
    void indexBlocksByPoint();
    bool tryPlace(std::uint32_t block);
    void place(std::uint32_t block, StationPlacement at);
    bool determine(std::uint32_t point, PlanePoint p); // false: not a finite point
    void drainQueue();
    bool intersectUnknownPoints();

    const ObservedNetwork& net_;
    PointDeterminations points_;
    std::vector<BlockPlacement> blocks_;
    // Blocks that may become placeable when a point becomes known: those standing on it and
    // those with a direction to it. blocksOf_[pointStart_[p] .. pointStart_[p + 1]).
    std::vector<std::uint32_t> pointStart_, blocksOf_;
    std::vector<std::uint32_t> queue_; // a min-heap: the earliest block in the file first
    std::vector<char> queued_;
};

} // namespace kal
