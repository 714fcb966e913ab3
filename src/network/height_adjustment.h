// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The least-squares check of the heights: every height difference between points of one part
// that have heights, each part held by the height of its origin, gross errors weighed down.
#include "network/gama_stdevs.h"
#include "network/network.h"
#include "network/observed_network.h"
#include "network/plane_propagation.h"

#include <optional>
#include <vector>

namespace kal {

struct HeightAdjustment {
    bool solved = false;
    std::vector<NetworkObservation> observations;
    std::vector<double> stdev;       // per point, m; NaN where not adjusted
    std::vector<std::uint8_t> check; // as PlaneAdjustment::check
};

// `heights` are adjusted in place; `blocks` tells which blocks belong to which part.
HeightAdjustment adjustHeights(const ObservedNetwork& net,
                               std::vector<std::optional<double>>& heights,
                               const std::vector<int>& partOf,
                               const std::vector<BlockPlacement>& blocks,
                               const std::vector<std::uint32_t>& datumPoints,
                               const GamaStdevs& stdevs, double unseenLimit);

} // namespace kal
