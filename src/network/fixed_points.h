// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Known points for the adjustment: read from a text file, and the points of the network
// taken onto them.
#include "network/gama_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

struct KnownPoint {
    std::string name{}; // Windows-1252, to compare with the names in the measurement file
    double y = 0;       // east
    double x = 0;       // north
    std::optional<double> height = std::nullopt;
};

// One point a line: name, Y, X and optionally the height, separated by blanks, tabs, ";" or
// ",". Empty lines and lines starting with "#" are skipped. Names in UTF-8 (a line that is no
// valid UTF-8 is read as Windows-1252). A line that does not fit, or a name given twice,
// throws KaloviraError naming the line.
std::vector<KnownPoint> parseKnownPoints(std::string_view text);
std::vector<KnownPoint> readKnownPoints(const std::string& path);

struct KnownPointFit {
    int common = 0;             // points with approximate coordinates that are known
    double scale = 1;           // of the similarity transformation
    double rotationGon = 0;     // clockwise
    double largestResidual = 0; // m, of a common point after the transformation
};

// Takes the approximate coordinates onto the known points by the similarity fitted to the
// common points, and heights by the mean difference where both have one; known points then
// hold their known values and are fixed. Fewer than two common points throw KaloviraError.
KnownPointFit fitToKnownPoints(std::vector<GamaPoint>& points,
                               const std::vector<KnownPoint>& known);

} // namespace kal
