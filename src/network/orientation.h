// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The orientation of a station block on known points it sees by direction: each sight weighted
// by what its direction is worth at its length (short sights weigh little, as centring
// dominates them), sights that disagree with the rest left out.
#include <optional>
#include <vector>

namespace kal {

struct OrientationSighting {
    double reading = 0;  // circle reading, gon
    double bearing = 0;  // to the known point, gon
    double distance = 0; // to the known point, m
};

struct BlockOrientation {
    double value = 0; // gon added to a circle reading to get the bearing, [0, 400)
    int used = 0;     // sights that agree
    int rejected = 0; // sights left out
};

// None without a sight. One sight orients alone (used 1, nothing to check it by); two that
// disagree cannot tell which is wrong: the longer one (the one with more weight) is kept.
std::optional<BlockOrientation> robustOrientation(const std::vector<OrientationSighting>& sights);

} // namespace kal
