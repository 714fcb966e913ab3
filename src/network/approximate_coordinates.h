#pragma once
// Approximate local coordinates of the points of a measurement file, from its station blocks
// with the face means as the export uses them. Y east, X north, metres; the origin station at
// (0, 0) with its circle reading 0 pointing north.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kal {

struct NetworkPoint {
    std::string name; // as stored in the file (Windows-1252)
    double y = 0;
    double x = 0;
    std::optional<double> height; // none where no height difference reaches the point
    int determinations = 0;       // 0: not reachable from the origin's part of the network
    double spread = 0;            // largest distance of a determination from the mean, m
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

struct Network {
    // Reached points in the order they were first determined, then the unreachable ones.
    std::vector<NetworkPoint> points;
    std::vector<NetworkBlock> blocks; // in file order
    // Every observation of a point by a placed block (sun pointings are none), where the point
    // was reached.
    std::vector<NetworkRay> rays;
    std::size_t origin = 0; // index into points
};

// Reads the measurement file (shared lock) and computes the coordinates. `origin` names the
// origin station; empty chooses one from which the largest part of the network is reached.
// A named origin that is not a station, or a damaged file, throws KaloviraError.
Network approximateCoordinates(const std::string& measurementPath, const std::string& origin = {});

} // namespace kal
