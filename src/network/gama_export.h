#pragma once
// The export of a measurement file into a gama-local input file.
#include "network/approximate_coordinates.h"
#include "network/fixed_points.h"
#include "network/gama_document.h"

#include <optional>
#include <string>

namespace kal {

struct GamaExportRequest {
    std::string measurementPath;
    std::string outputPath;     // empty: NAME.xml beside the measurement file
    std::string knownPointPath; // empty: a free network
    GamaStdevs stdevs;
};

struct GamaExportResult {
    std::string path;
    int points = 0;
    int clusters = 0;
    int observations = 0;
    std::optional<KnownPointFit> fit; // with known points
};

// NAME.xml beside the measurement file (the last three characters replaced).
std::string gamaPathFor(const std::string& measurementPath);

// The points of the network as the document takes them: every point, with its approximate
// coordinates where it was reached.
std::vector<GamaPoint> gamaPoints(const Network& network);

// Computes the approximate coordinates, takes them onto the known points when given, and
// writes the document. The file is written only when everything before it succeeded, and a
// failure while writing removes it, so no half document is left. Throws KaloviraError.
GamaExportResult exportGama(const GamaExportRequest& request);

} // namespace kal
