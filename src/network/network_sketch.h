#pragma once
// What the network sketch draws, the same for the window and the SVG file: the reached points
// at their approximate coordinates and each pair of points observed from one to the other as
// one line, however often it was measured.
#include "network/network.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kal {

struct SketchPoint {
    std::string name; // UTF-8
    double y = 0;     // east, m
    double x = 0;     // north, m
    bool station = false;
    bool warning = false; // spread above the distance limit
    double spread = 0;
    int determinations = 0;
};

struct SketchLine {
    std::size_t from = 0; // indexes into NetworkSketch::points
    std::size_t to = 0;
};

struct NetworkSketch {
    std::vector<SketchPoint> points;               // reached points only
    std::vector<SketchLine> lines;                 // one per observed pair of points
    std::vector<std::string> unreachable;          // names, UTF-8
    double minY = 0, maxY = 0, minX = 0, maxX = 0; // extent of the points
    // For each block of the network, the sketch index of its station point, if placed.
    std::vector<std::optional<std::size_t>> blockStation;
    std::vector<std::uint64_t> blockOffsets;
    // The rays of each block as lines (sketch point indexes), for highlighting one station.
    std::vector<std::vector<std::size_t>> blockTargets;
};

// `spreadLimit`: spreads above it mark a point (the distance limit of the data check).
NetworkSketch sketchOf(const Network& network, double spreadLimit);

// The blocks whose station is the sketch point `point`, in file order.
std::vector<std::size_t> blocksAtPoint(const NetworkSketch& sketch, std::size_t point);

// A frame that maps the sketch into a picture of `width` x `height` pixels with a margin,
// north up and the same scale in both directions.
struct SketchFrame {
    double scale = 1;         // pixels per metre
    double left = 0, top = 0; // picture position of (minY, maxX)
    double minY = 0, maxX = 0;
    double px(double y) const { return left + (y - minY) * scale; }
    double py(double x) const { return top + (maxX - x) * scale; }
};
SketchFrame fitSketch(const NetworkSketch& sketch, double width, double height, double margin);

} // namespace kal
