// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Heights by the height differences, spread from each part's origin (height 0) like the plane
// coordinates and within the part: a block on a station of known height gives its targets
// heights; a block on a station of unknown height that sees points of known height gives the
// station its height first. The height of a point is the mean of its determinations.
#include "network/observed_network.h"

#include <optional>
#include <vector>

namespace kal {

// `partOf`: the part of each point, -1 where none; `origins`: the origin point of each part.
std::vector<std::optional<double>> propagateHeights(const ObservedNetwork& net,
                                                    const std::vector<int>& partOf,
                                                    const std::vector<std::uint32_t>& origins);

} // namespace kal
