// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/gama_export.h"

#include "io/document_file.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "network/network_computation.h"
#include "network/observed_network.h"
#include "text/cp1252.h"
#include "text/file_names.h"

namespace kal {

// Turns a measurement file into a gama-local document: the observed network is read and computed,
// its points are fitted to known points if a file of them is given, and the text is then built and
// written. Everything that can be checked beforehand is checked before the output is opened,
// because opening empties it. The points carry the coordinates, while the observations find them
// through a placement list indexed like the names of the observed network.
std::string gamaPathFor(const std::string& measurementPath) {
    return derivedPath(measurementPath, "xml");
}

std::vector<GamaPoint> gamaPoints(const Network& network) {
    std::vector<GamaPoint> points;
    points.reserve(network.points.size());
    for (const NetworkPoint& n : network.points) {
        GamaPoint p;
        // The name is taken whatever the part, so a point without coordinates still appears in the
        // document. Nothing is marked as fixed here, which leaves the network free as built.
        p.name = n.name;
        // Another part has coordinates of its own frame: they would not fit.
        if (n.part == 1) {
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

    const ObservedNetwork net = readObservedNetwork(request.measurementPath);
    NetworkOptions options;
    options.origin = request.origin;
    options.stdevs = request.stdevs;
    std::vector<GamaPoint> points = gamaPoints(computeNetwork(net, options));
    if (!request.knownPointPath.empty())
        result.fit = fitToKnownPoints(points, readKnownPoints(request.knownPointPath));
    result.points = static_cast<int>(points.size());
    // Starts with no point placed. The order of the points need not be that of the observed
    // network, so each index is looked up by name.
    GamaPlacement placed(net.names.size());
    int placedCount = 0;
    for (const GamaPoint& p : points) {
        if (!(p.y && p.x)) {
            result.withoutCoordinates.push_back(cp1252ToUtf8(p.name));
            continue;
        }
        ++placedCount;
        if (const auto it = net.ids.find(p.name); it != net.ids.end())
            placed[it->second] = PlanePoint{*p.y, *p.x};
    }
    // Has to stay ahead of DocumentFile, so that a network too small leaves an existing file as it
    // was.
    if (placedCount < kLeastPlacedPoints)
        throw KaloviraError("Nur " + std::to_string(placedCount) +
                            " Punkt(e) mit Näherungskoordinaten; gama-local braucht mindestens " +
                            std::to_string(kLeastPlacedPoints) + " – keine Gama-Datei geschrieben");

    DocumentFile out(result.path);
    std::string text;
    appendGamaHead(text, "KALOVIRAinBEB: " + std::string(fileNamePart(request.measurementPath)),
                   request.stdevs, points);
    for (std::uint32_t b = 0; b < net.blocks.size(); ++b) {
        const GamaObservationCount n = appendGamaCluster(text, net, b, request.stdevs, placed);
        // A block may write nothing and still leave observations out, so leftOut is added in
        // either case.
        if (n.written > 0) ++result.clusters;
        result.observations += n.written;
        result.leftOut += n.leftOut;
        // Hands the text over once it reaches 1 MiB, which bounds the memory for large networks.
        // It happens only between whole clusters, and the order is kept.
        if (text.size() >= (1u << 20)) {
            out.write(text);
            text.clear();
        }
    }
    const GamaObservationCount dh = appendGamaHeightDifferences(text, net, request.stdevs, placed);
    result.observations += dh.written;
    result.leftOut += dh.leftOut;
    appendGamaTail(text);
    out.write(text);
    out.close();
    return result;
}

} // namespace kal
