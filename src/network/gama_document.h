#pragma once
// The gama-local input document (XML, UTF-8): the points with their approximate coordinates
// and their part in the datum, then one observation cluster per station block. Axes and angles
// are the surveyor's: x north, y east, directions clockwise.
#include "measurement/records.h"
#include "network/gama_stdevs.h"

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

// The document's start: declaration, network, parameters and the points. Without a point of
// fixed position the network is free: every point with coordinates takes part in the datum
// (constrained), so the adjustment keeps the approximate coordinates on average. Heights
// are constrained alike unless some height is fixed.
void appendGamaHead(std::string& out, std::string_view description, const GamaStdevs& stdevs,
                    const std::vector<GamaPoint>& points);

// The observation cluster of one station block whose face means are formed: directions
// (only when there are at least two), distances and zenith angles, each with the heights of
// instrument and target that belong to it. Sun pointings, unnamed targets and sightings of
// the station itself are left out; a block with nothing left appends nothing. Returns the
// number of observations appended.
int appendGamaCluster(std::string& out, const TStandpunkt& ps, const TZielpunkte& pz);

void appendGamaTail(std::string& out);

} // namespace kal
