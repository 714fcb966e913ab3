// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The status of each point: controlled (determined more than once, or checked by a testable
// observation, and consistent), uncontrolled (nothing would show an error in it), suspect
// (an observation of it stands out in the adjustment, or its determinations differ).
#include "network/network.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kal {

struct StatusInput {
    double spreadLimit = 0.03;
    // With `to` the point's index in the observed network.
    const std::vector<NetworkObservation>* observations = nullptr;
    std::size_t pointCount = 0;
    // Per point, what the plane and the height adjustment found (kHeld, kUntested), where
    // they were made; empty where not.
    const std::vector<std::uint8_t>* planeCheck = nullptr;
    const std::vector<std::uint8_t>* heightCheck = nullptr;
};

// StatusReason bits per point. `relativeStdev` may be empty (no adjustment). Where the
// adjustment holds a point, it tells whether the point is checked; elsewhere a single
// determination leaves it unchecked, unless `checkedAlone` (a part's origin, a free station
// on three points).
std::vector<std::uint8_t> statusReasons(const StatusInput& in,
                                        const std::vector<int>& determinations,
                                        const std::vector<double>& spread,
                                        const std::vector<double>& relativeStdev,
                                        const std::function<bool(std::uint32_t)>& onTwoPoints,
                                        const std::function<bool(std::uint32_t)>& checkedAlone);

PointStatus statusOf(std::uint8_t reasons);

} // namespace kal
