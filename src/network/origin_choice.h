// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Which station block the coordinates start from.
#include "network/observed_network.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kal {

// The first block of the named station; a name that is no station throws. Without a name,
// in the part of the network that is largest when points are joined by their polar
// observations (direction and distance), the block with the most polar observations of
// distinct points (the first of equals).
std::uint32_t originBlock(const ObservedNetwork& net, const std::string& name);

// Per block, its polar observations of distinct points other than its station: how much a
// block places on its own (a sun-azimuth set-up or a block of zenith distances only: nothing).
std::vector<std::uint32_t> polarPointCounts(const ObservedNetwork& net);

} // namespace kal
