#pragma once
// What the coordinates need of a measurement file, kept compact: per station block its
// station and per target the reduced direction, horizontal distance and height difference.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

struct TStandpunkt;
struct TZielpunkt;

// One target of a block as the geometry uses it; NaN where the value is not there.
struct ObservedTarget {
    std::uint32_t point = 0; // index into ObservedNetwork::names
    double direction = NAN;  // face I reading, gon
    double distance = NAN;   // horizontal, m
    double heightDifference = NAN;

    bool hasDirection() const { return !std::isnan(direction); }
    bool hasDistance() const { return !std::isnan(distance); }
    bool polar() const { return hasDirection() && hasDistance(); }
};

struct ObservedBlock {
    std::uint64_t offset = 0;
    std::uint32_t station = 0; // index into ObservedNetwork::names
    std::uint32_t first = 0;   // its targets: targets[first, end)
    std::uint32_t end = 0;
};

struct ObservedNetwork {
    std::vector<std::string> names; // point names as stored, in order of first appearance
    std::vector<ObservedBlock> blocks;
    std::vector<ObservedTarget> targets;
};

// The geometry of one target of a block after the face means: a direction read in face II
// only is turned to face I, the horizontal distance reduced from the slope distance where
// there is one, the height difference completed from it where none is stored. False for a
// sun pointing, which observes no point.
bool observedTarget(const TStandpunkt& ps, const TZielpunkt& t, ObservedTarget& out);

// Reads every station block of the file (shared lock). A damaged or version-1 file throws.
ObservedNetwork readObservedNetwork(const std::string& path);

} // namespace kal
