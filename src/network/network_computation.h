// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The network of a measurement file: approximate coordinates, the least-squares check whose
// coordinates they become, and the status of every point.
#include "network/gama_stdevs.h"
#include "network/network.h"

#include <string>

namespace kal {

struct ObservedNetwork;

struct NetworkOptions {
    std::string origin;        // the origin station (Windows-1252); empty: chosen
    GamaStdevs stdevs;         // what the observations are worth, for the adjustment
    double spreadLimit = 0.03; // m: spreads and uncertainties above it mark a point
    bool adjust = true;        // false: the approximate coordinates only
};

// Reads the measurement file (shared lock) and computes its network. A named origin that is
// not a station, or a damaged file, throws KaloviraError.
Network computeNetwork(const std::string& measurementPath, const NetworkOptions& options = {});
// The same for a file already read.
Network computeNetwork(const ObservedNetwork& net, const NetworkOptions& options = {});

} // namespace kal
