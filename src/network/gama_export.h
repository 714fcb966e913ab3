// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The export of a measurement file into a gama-local input file.
#include "network/fixed_points.h"
#include "network/gama_document.h"
#include "network/network.h"

#include <optional>
#include <string>
#include <vector>

namespace kal {

struct GamaExportRequest {
    std::string measurementPath;
    std::string outputPath;     // empty: NAME.xml beside the measurement file
    std::string knownPointPath; // empty: a free network
    std::string origin;         // the origin station (Windows-1252); empty: chosen
    GamaStdevs stdevs;
};

struct GamaExportResult {
    std::string path;
    int points = 0;
    int clusters = 0;
    int observations = 0;
    std::optional<KnownPointFit> fit; // with known points
    // Points written without approximate coordinates (not reached, or in a part of the network
    // apart from the origin's), UTF-8, and their observations, which are left out: gama-local
    // could not use them.
    std::vector<std::string> withoutCoordinates;
    int leftOut = 0;
};

// NAME.xml beside the measurement file (the last three characters replaced).
std::string gamaPathFor(const std::string& measurementPath);

// The points of the network as the document takes them: every point, with its coordinates
// where the origin's part holds it.
std::vector<GamaPoint> gamaPoints(const Network& network);

// Fewer points with coordinates than this give gama-local nothing to adjust.
inline constexpr int kLeastPlacedPoints = 3;

// Computes the network, takes it onto the known points when given, and writes the document.
// Fewer than kLeastPlacedPoints points with coordinates throw. The file is written only when
// everything before it succeeded, and a failure while writing removes it, so no half
// document is left. Throws KaloviraError.
GamaExportResult exportGama(const GamaExportRequest& request);

} // namespace kal
