// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The network of a measurement file as the program computes it: the points with their local
// coordinates (Y east, X north, metres; the origin station at (0, 0) with its circle reading
// 0 pointing north), each with its status, the station blocks, and every observation with
// what the least-squares check found in it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kal {

enum class PointStatus : std::uint8_t {
    Unreached,    // no observation reaches it from any part
    Controlled,   // determined more than once, and the determinations and observations agree
    Uncontrolled, // nothing would show an error: determined once, or a station on two points
    Suspect,      // an observation of it stands out in the adjustment, or (where nothing
                  // tested it) its determinations differ
};

// Why a point has its status (several may hold).
enum StatusReason : std::uint8_t {
    kOnce = 1,      // one determination only
    kTwoPoints = 2, // a free station on two known points
    kWeak = 4,      // uncertain, or an error too small to be found moves it beyond the limit
    kSpread = 8,    // its determinations differ beyond the spread limit, untested
    kFlagged = 16,  // an observation of it is suspect
};

struct NetworkPoint {
    std::string name; // as stored in the file (Windows-1252)
    double y = 0;
    double x = 0;
    std::optional<double> height; // none where no height difference reaches the point
    int determinations = 0;       // 0: not reachable
    double spread = 0;            // largest distance of a determination from the mean, m
    int part = 0;                 // 1: the origin's part, 2, 3...: parts apart; 0: unreached
    PointStatus status = PointStatus::Unreached;
    std::uint8_t reasons = 0; // StatusReason bits
    double stdev = NAN;       // position relative to its nearest observing station, m (adjusted)
};

// One observation of a point from a station block, as a ray for the sketch.
struct NetworkRay {
    std::size_t block = 0; // index into Network::blocks
    std::size_t to = 0;    // index into Network::points
};

struct NetworkBlock {
    std::uint64_t offset = 0; // offset of the station block in the file
    std::size_t station = 0;  // index into Network::points
    bool placed = false;      // oriented (and, for a free station, positioned)
    double orientation = 0;   // gon added to a circle reading to get the bearing from north
};

enum class ObservationKind : std::uint8_t { Direction, Distance, HeightDifference };

// An observation the adjustment used; kept small, a large file has millions.
struct NetworkObservation {
    std::uint32_t block = 0; // index into Network::blocks
    std::uint32_t to = 0;    // index into Network::points
    ObservationKind kind = ObservationKind::Direction;
    bool suspect = false;
    float redundancy = 0;
    double residual = 0;     // adjusted less observed: gon for directions, else m
    double normalised = NAN; // NaN: too little redundancy to test it
};

struct Network {
    // Reached points in the order they were first determined, then the unreachable ones.
    std::vector<NetworkPoint> points;
    std::vector<NetworkBlock> blocks; // in file order
    // Every observation of a point by a placed block (sun pointings are none), where the point
    // was reached.
    std::vector<NetworkRay> rays;
    std::vector<NetworkObservation> observations; // in file order
    std::size_t origin = 0;                       // index into points
    int parts = 0;                                // parts with coordinates of their own
    bool adjusted = false;                        // the least-squares check was made
    std::vector<std::string> notes;               // what the user should know, German
};

// "kontrolliert", "unkontrolliert", "verdächtig", "nicht erreichbar"
const char* statusText(PointStatus s);
// The reasons as a short German text, e.g. "einmal bestimmt".
std::string reasonText(std::uint8_t reasons);
// "Richtung", "Strecke", "Höhenunterschied"
const char* kindText(ObservationKind k);

} // namespace kal
