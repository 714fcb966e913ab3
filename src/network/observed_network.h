// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What the coordinates, the adjustment and the Gama export need of a measurement file, kept
// compact: per station block its station and heights, per target the reduced direction,
// distances, zenith distance and height difference.
#include "measurement/records.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kal {

struct FaceCorrections;

// One target of a block as the geometry uses it; NaN where the value is not there.
struct ObservedTarget {
    std::uint32_t point = 0;       // index into ObservedNetwork::names
    double direction = NAN;        // as face I reads it, gon
    double distance = NAN;         // horizontal, m (eccentricity added)
    double heightDifference = NAN; // station mark to target mark, m
    double zenith = NAN;           // mean zenith distance, gon
    double slope = NAN;            // slope distance as measured, m
    float targetHeight = 0;        // board (the zenith distance's target), m
    float reflectorHeight = 0;     // the slope distance's target, m (0 given: the board's)
    // A reading in one face only that the set-up could not correct: its index error or
    // collimation stays in it.
    bool directionOneFace = false;
    bool zenithOneFace = false;
    bool eccentric = false;              // the horizontal distance holds an eccentricity
    bool storedHeightDifference = false; // from the record's field, not from the slope

    bool hasDirection() const { return !std::isnan(direction); }
    bool hasDistance() const { return !std::isnan(distance); }
    bool hasZenith() const { return !std::isnan(zenith); }
    bool hasSlope() const { return !std::isnan(slope); }
    bool hasHeightDifference() const { return !std::isnan(heightDifference); }
    bool polar() const { return hasDirection() && hasDistance(); }
};

struct ObservedBlock {
    std::uint64_t offset = 0;
    std::uint32_t station = 0; // index into ObservedNetwork::names
    std::uint32_t first = 0;   // its targets: targets[first, end)
    std::uint32_t end = 0;
    float instrumentHeight = 0;    // telescope above the station mark, m
    float distanceMeterHeight = 0; // distance meter above the station mark, m
};

struct ObservedNetwork {
    std::vector<std::string> names; // point names as stored, in order of first appearance
    std::unordered_map<std::string, std::uint32_t> ids; // index of each name
    std::vector<ObservedBlock> blocks;
    std::vector<ObservedTarget> targets;
    // Values left out because no instrument measures them (a damaged or hostile file):
    // distances beyond kLongestDistance, heights beyond kLargestHeight.
    std::uint64_t implausibleValues = 0;
};

inline constexpr double kLongestDistance = 100e3; // m
inline constexpr double kLargestHeight = 10e3;    // m, height differences and set-up heights

// The horizontal distance of a slope distance `slope` whose line runs `offset` metres above
// the line of the zenith distance `zenith` (gon) at the target, less than that at the
// station: distance meter and reflector at other heights than telescope and board.
double horizontalOfSlope(double slope, double zenith, double offset);

// The geometry of one target after the face means: directions as face I reads them (a single
// face corrected by the set-up's collimation where known), the zenith distance likewise by
// the index error, the horizontal distance reduced from the slope distance where there is
// one, the height difference derived or stored as the BEB export has it. False for a sun
// pointing, which observes no point. `implausible` counts values left out.
bool observedTarget(const TStandpunkt& ps, const TZielpunkt& t, const FaceCorrections& faces,
                    ObservedTarget& out, std::uint64_t* implausible = nullptr);

// Adds a station block (face means formed) at `offset` to the network.
void addObservedBlock(ObservedNetwork& net, const TStandpunkt& ps, const TZielpunkte& pz,
                      std::uint64_t offset);

// Reads every station block of the file (shared lock). A damaged or version-1 file throws.
ObservedNetwork readObservedNetwork(const std::string& path);

} // namespace kal
