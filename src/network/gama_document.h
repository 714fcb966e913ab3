// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The gama-local input document (XML, UTF-8): the points with their approximate coordinates
// and their part in the datum, one observation cluster per station block, then the stored
// height differences. Axes and angles are the surveyor's: x north, y east, directions
// clockwise.
#include "network/gama_stdevs.h"
#include "network/observed_network.h"
#include "network/plane_geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kal {

struct GamaPoint {
    std::string name; // Windows-1252, as in the measurement file
    std::optional<double> y = std::nullopt,
                          x = std::nullopt;      // east, north, metres; none where not determined
    std::optional<double> height = std::nullopt; // metres
    bool fixedPosition = false;                  // a known point: y and x held
    bool fixedHeight = false;                    // its height held too
};

// The id of a point in the document: its name in UTF-8, with every byte that XML cannot hold
// (control characters), a blank (gama-local splits on them) and "%" itself written as "%"
// and two hex digits, so that distinct names stay distinct ids and each can be read back.
std::string gamaId(std::string_view name);

// The document's start: declaration, network, parameters and the points. Without a point of
// fixed position the network is free: every point with coordinates takes part in the datum
// (constrained), so the adjustment keeps the approximate coordinates on average. Heights
// are constrained alike unless some height is fixed.
void appendGamaHead(std::string& out, std::string_view description, const GamaStdevs& stdevs,
                    const std::vector<GamaPoint>& points);

// Where the points lie (by their index in the observed network), as the document gives them:
// gama-local can use no observation of a point that has no approximate coordinates.
using GamaPlacement = std::vector<std::optional<PlanePoint>>;

struct GamaObservationCount {
    int written = 0;
    int leftOut = 0; // of points without approximate coordinates
};

// The observation cluster of one station block: directions (only when there are at least
// two), distances and zenith angles, each only where both points have approximate
// coordinates. A slope distance goes with the telescope and board heights of its zenith
// angle, reduced to them where the distance meter or the reflector sat elsewhere, so that
// gama-local takes the two together; a zenith angle without a slope distance is reduced to
// the marks over the approximate horizontal distance, as gama-local takes it alone only so;
// an eccentric target gives its reduced horizontal distance. A single-face reading the
// set-up could not correct gets a standard deviation kOneFaceFactor times the others.
// Sightings of the station itself, unnamed targets and stored height differences (see
// appendGamaHeightDifferences) are left out; a block with nothing left appends nothing.
GamaObservationCount appendGamaCluster(std::string& out, const ObservedNetwork& net,
                                       std::uint32_t block, const GamaStdevs& stdevs,
                                       const GamaPlacement& placed);

// The height differences stored in the file (no slope and zenith distance to derive them
// from), each with the standard deviation of a trigonometric one over its distance; none
// appends nothing.
GamaObservationCount appendGamaHeightDifferences(std::string& out, const ObservedNetwork& net,
                                                 const GamaStdevs& stdevs,
                                                 const GamaPlacement& placed);

void appendGamaTail(std::string& out);

} // namespace kal
