// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "network/fixed_points.h"

#include "network/running_mean.h"

#include "io/error.h"
#include "io/file_ops.h"
#include "network/similarity_transform.h"
#include "text/cp1252.h"
#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kal {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ';' || c == ',';
}

// A run of separators counts as one, so a field cannot be left empty: "P1;;5" has two fields. The
// comma separates too, which splits "12,5" into 12 and 5. The views point into the caller's text
// and are valid only as long as it is.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i]))
            ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// The name's bytes as the measurement file holds them.
std::string fileName(std::string_view name) {
    bool lossless = true;
    // UTF-8 round-trips through Windows-1252 only when it was valid to begin with.
    std::string bytes = utf8ToCp1252(name, &lossless);
    // Both tests must hold for the converted name to be used. A lone byte 0xE4, an "ä" in
    // Windows-1252, is no valid UTF-8 and is kept as it stands.
    if (lossless && cp1252ToUtf8(bytes) == name) return bytes;
    return std::string(name);
}

[[noreturn]] void lineError(std::size_t line, const std::string& what) {
    throw KaloviraError("Festpunktdatei, Zeile " + std::to_string(line) + ": " + what);
}

} // namespace

std::vector<KnownPoint> parseKnownPoints(std::string_view text) {
    // A byte order mark left in place would become part of the first name, or hide a "#" at the
    // start of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<KnownPoint> points;
    std::map<std::string, std::size_t> lineOf;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further line break the rest was the last line, and the empty view ends the
        // loop. A break at the very end of the text therefore adds no line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The carriage return is no separator and would otherwise stick to the last field of a
        // line with Windows line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> fields = fieldsOf(line);
        // Skipped lines have already been counted, so the numbers in messages match those an
        // editor shows.
        if (fields.empty() || fields[0].front() == '#') continue;
        if (fields.size() < 3 || fields.size() > 4)
            lineError(lineNumber, "erwartet werden Name, Y, X und wahlweise die Höhe");
        KnownPoint p;
        p.name = fileName(fields[0]);
        double* targets[] = {&p.y, &p.x};
        for (std::size_t i = 1; i < fields.size(); ++i) {
            double v = 0;
            if (!tryParseNumber(fields[i], v) || !std::isfinite(v))
                lineError(lineNumber, "keine Zahl: " + cp1252ToUtf8(fileName(fields[i])));
            if (i < 3)
                *targets[i - 1] = v;
            else
                p.height = v;
        }
        // Names are compared in their converted form, as they will later be compared with the
        // network. The map keeps the line of the first occurrence for the message.
        auto [it, inserted] = lineOf.emplace(p.name, lineNumber);
        if (!inserted)
            lineError(lineNumber, "Punkt " + cp1252ToUtf8(p.name) + " steht schon in Zeile " +
                                      std::to_string(it->second));
        points.push_back(std::move(p));
    }
    return points;
}

std::vector<KnownPoint> readKnownPoints(const std::string& path) {
    std::string bytes;
    if (int e = readWholeFile(path, bytes); e != 0)
        throw KaloviraError("Festpunktdatei " + path + ": " + ioErrorMessage(e),
                            ErrorKind::InputOutput, e);
    return parseKnownPoints(bytes);
}

KnownPointFit fitToKnownPoints(std::vector<GamaPoint>& points,
                               const std::vector<KnownPoint>& known) {
    // Points into `known`, which stays unchanged for the whole call. Should a name occur twice,
    // the first entry counts.
    std::map<std::string, const KnownPoint*> byName;
    for (const KnownPoint& k : known)
        byName.emplace(k.name, &k);

    std::vector<PlanePoint> from, to;
    RunningMean heightShift;
    for (const GamaPoint& p : points) {
        auto it = byName.find(p.name);
        // Only a point with both coordinates can support the fit. A known point left out here
        // still receives its known values in the last loop.
        if (it == byName.end() || !p.y || !p.x) continue;
        from.push_back({*p.y, *p.x});
        to.push_back({it->second->y, it->second->x});
        // The shift is known minus network height: 105 known against 5 in the network contributes
        // 100.
        if (p.height && it->second->height) heightShift.add(*it->second->height - *p.height);
    }
    // A plane similarity has four unknowns, two shifts, a rotation and a scale, and each common
    // point supplies two equations. One point would leave rotation and scale open.
    if (from.size() < 2)
        throw KaloviraError(
            "Die Festpunktdatei hat " + std::to_string(from.size()) +
            " Punkt(e) mit dem Netz gemeinsam; für die Transformation sind mindestens 2 nötig");
    const Similarity s = fitSimilarity(from, to);

    KnownPointFit fit;
    fit.common = static_cast<int>(from.size());
    fit.scale = s.scale();
    fit.rotationGon = s.rotationGon();
    // Residuals come from the copies in `from` and `to`, so they describe the transformation
    // itself, not the points after they are set to their known values.
    for (std::size_t i = 0; i < from.size(); ++i) {
        const PlanePoint t = s.apply(from[i]);
        fit.largestResidual =
            std::max(fit.largestResidual, std::hypot(t.y - to[i].y, t.x - to[i].x));
    }
    // Known values near the largest double (a slip in an exponent) overflow somewhere on the
    // way: refuse rather than write NaN into the document.
    auto refuseUnlessFinite = [](double v) {
        if (!std::isfinite(v))
            throw KaloviraError("Die Transformation auf die Festpunkte ergibt keine endlichen "
                                "Koordinaten; bitte die Festpunktdatei prüfen");
    };
    for (double v : {fit.scale, fit.rotationGon, fit.largestResidual})
        refuseUnlessFinite(v);
    // The transformation comes first and known values replace its result afterwards. In the
    // reverse order the known points would be moved off their given coordinates.
    for (GamaPoint& p : points) {
        if (p.y && p.x) {
            const PlanePoint t = s.apply({*p.y, *p.x});
            refuseUnlessFinite(t.y);
            refuseUnlessFinite(t.x);
            p.y = t.y;
            p.x = t.x;
        }
        // Heights are shifted independently of the position, so a point that has a height but no
        // coordinates takes part as well.
        if (p.height) {
            *p.height += heightShift.value();
            refuseUnlessFinite(*p.height);
        }
        auto it = byName.find(p.name);
        if (it == byName.end()) continue;
        // A known point also holds where the network could not reach it.
        p.y = it->second->y;
        p.x = it->second->x;
        p.fixedPosition = true;
        // A known point given without a height keeps its shifted network height, if it has one,
        // and this step does not mark that height as fixed.
        if (it->second->height) {
            p.height = it->second->height;
            p.fixedHeight = true;
        }
    }
    return fit;
}

} // namespace kal
