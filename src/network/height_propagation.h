#pragma once
// Heights by the height differences, spread from the origin (height 0) like the plane
// coordinates: a block on a station of known height gives its targets heights; a block on a
// station of unknown height that sees points of known height gives the station its height
// first. The height of a point is the mean of its determinations.
#include "network/observed_network.h"

#include <optional>
#include <vector>

namespace kal {

std::vector<std::optional<double>> propagateHeights(const ObservedNetwork& net,
                                                    std::uint32_t origin);

} // namespace kal
