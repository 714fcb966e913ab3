#include "network/gama_export.h"

#include "computations/station_with_means.h"
#include "io/document_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "measurement/measurement_file.h"
#include "text/file_names.h"

namespace kal {

std::string gamaPathFor(const std::string& measurementPath) {
    return derivedPath(measurementPath, "xml");
}

std::vector<GamaPoint> gamaPoints(const Network& network) {
    std::vector<GamaPoint> points;
    points.reserve(network.points.size());
    for (const NetworkPoint& n : network.points) {
        GamaPoint p;
        p.name = n.name;
        if (n.determinations > 0) {
            p.y = n.y;
            p.x = n.x;
            p.height = n.height;
        }
        points.push_back(std::move(p));
    }
    return points;
}

GamaExportResult exportGama(const GamaExportRequest& request) {
    if (!usableStdevs(request.stdevs))
        throw KaloviraError("Die Standardabweichungen müssen größer als 0 sein");
    GamaExportResult result;
    result.path =
        request.outputPath.empty() ? gamaPathFor(request.measurementPath) : request.outputPath;
    // Creating the document empties it; the measurement file must not be it.
    if (sameFile(request.measurementPath, result.path))
        throw KaloviraError("Die Gama-Datei wäre die Messdatei selbst: " + result.path);

    std::vector<GamaPoint> points = gamaPoints(approximateCoordinates(request.measurementPath));
    if (!request.knownPointPath.empty())
        result.fit = fitToKnownPoints(points, readKnownPoints(request.knownPointPath));
    result.points = static_cast<int>(points.size());

    MeasurementFile bin(request.measurementPath);
    DocumentFile out(result.path);
    std::string text;
    appendGamaHead(text, "KALOVIRAinBEB: " + std::string(fileNamePart(request.measurementPath)),
                   request.stdevs, points);
    TStandpunkt ps{};
    TZielpunkte pz{};
    while (!bin.atEnd()) {
        readStationWithMeans(bin, ps, pz);
        if (int n = appendGamaCluster(text, ps, pz); n > 0) {
            ++result.clusters;
            result.observations += n;
        }
        if (text.size() >= (1u << 20)) {
            out.write(text);
            text.clear();
        }
    }
    appendGamaTail(text);
    out.write(text);
    out.close();
    return result;
}

} // namespace kal
