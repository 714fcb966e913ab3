// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What the network sketch draws, the same for the window and the SVG file: the points of the
// origin's part at their coordinates, each with its status, each pair of points observed from
// one to the other as one line, however often it was measured, the observations the
// adjustment found suspect, and the names of the points it cannot draw.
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
    PointStatus status = PointStatus::Controlled;
    std::uint8_t reasons = 0; // StatusReason bits
    double spread = 0;
    int determinations = 0;
};

struct SketchLine {
    std::size_t from = 0; // indexes into NetworkSketch::points
    std::size_t to = 0;
};

// An observation the adjustment found suspect.
struct SketchSuspect {
    std::size_t block = 0; // index into the blocks (blockOffsets, blockStation)
    std::string station;   // UTF-8
    std::string target;    // UTF-8
    ObservationKind kind = ObservationKind::Direction;
    double residual = 0; // gon for directions, else m
    double normalised = 0;
};

struct NetworkSketch {
    std::vector<SketchPoint> points;      // of the origin's part
    std::vector<SketchLine> lines;        // one per observed pair of points
    std::vector<SketchLine> suspectLines; // one per pair with a suspect observation
    std::vector<SketchSuspect> suspects;  // in file order
    std::vector<std::string> unreachable; // names, UTF-8
    // The points of each further part (parts 2, 3, ... in order), which have coordinates of
    // their own frame and are not drawn.
    std::vector<std::vector<std::string>> apart;
    double minY = 0, maxY = 0, minX = 0, maxX = 0; // extent of the points
    // For each block of the network, the sketch index of its station point, if placed.
    std::vector<std::optional<std::size_t>> blockStation;
    std::vector<std::uint64_t> blockOffsets;
    // The rays of each block as lines (sketch point indexes), for highlighting one station.
    std::vector<std::vector<std::size_t>> blockTargets;
    std::string origin;             // UTF-8
    std::vector<std::string> notes; // the network's, UTF-8
};

NetworkSketch sketchOf(const Network& network);

// Points of each status: controlled, uncontrolled, suspect.
struct StatusCounts {
    std::size_t controlled = 0, uncontrolled = 0, suspect = 0;
};
StatusCounts statusCounts(const NetworkSketch& sketch);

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

// The legend of the point marks, in the order drawn: the words beside each mark.
inline constexpr const char* kLegendStation = "Standpunkt";
inline constexpr const char* kLegendSuspectObservation = "verdächtige Beobachtung";

// The names of points that are not drawn, as lines of at most `width` characters and at most
// `lines` lines ("… N weitere" closing the last): unreachable ones, then each further part.
std::vector<std::string> undrawnText(const NetworkSketch& sketch, std::size_t width,
                                     std::size_t lines);

} // namespace kal
