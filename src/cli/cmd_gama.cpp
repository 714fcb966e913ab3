// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "network/gama_export.h"
#include "text/number_format.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

namespace kal::cli {

namespace {

// "MM PPM": two numbers from 0 on, not both 0.
bool parseDistanceStdev(const std::string& text, GamaStdevs& stdevs) {
    std::istringstream words(text);
    std::string mm, ppm, rest;
    // Exactly two words pass: the read into rest has to fail, so "5" and "5 3 1" are both turned
    // down.
    if (!(words >> mm >> ppm) || (words >> rest)) return false;
    double a = 0, b = 0;
    if (!tryParseNumber(mm, a) || !tryParseNumber(ppm, b)) return false;
    // One part may be 0, as in "0 3" with its sum of 3, but "0 0" is refused. stdevs is written
    // only after this check, so a refused text leaves it as it was.
    if (!std::isfinite(a) || !std::isfinite(b) || a < 0 || b < 0 || a + b <= 0) return false;
    stdevs.distanceMm = a;
    stdevs.distancePpm = b;
    return true;
}

// The usage line is taken from the command's table entry, found by the name "gama", so it follows
// changes made there. The result 2 is the exit code for a wrong call.
int badUsage(Io& io, const std::string& problem) {
    for (const Command& c : commands())
        if (std::string_view(c.name) == "gama")
            io.err << "kalovira gama: " << problem << "\nAufruf: " << usageLine(c.name, c.syntax)
                   << "\n";
    return 2;
}

} // namespace

int runGama(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    GamaExportRequest request;
    request.measurementPath = in.path();
    request.stdevs = editorGamaStdevs();
    request.origin = originArgument(args);
    // Each option is paired with the member it overrides, so one check serves both; an option not
    // given keeps the value from editorGamaStdevs().
    for (const auto& [option, field] : {std::pair{"--direction-stdev", &GamaStdevs::directionMgon},
                                        std::pair{"--zenith-stdev", &GamaStdevs::zenithMgon}}) {
        if (!args.has(option)) continue;
        const double v = args.number(option);
        // Written as a negation so that NaN, for which v > 0 is false, is refused too.
        if (!(v > 0)) return badUsage(io, std::string(option) + " braucht eine Zahl über 0");
        request.stdevs.*field = v;
    }
    if (args.has("--distance-stdev") &&
        !parseDistanceStdev(args.text("--distance-stdev"), request.stdevs))
        return badUsage(io, "--distance-stdev braucht zwei Zahlen ab 0 (mm und ppm), nicht '" +
                                args.text("--distance-stdev") + "'");
    std::optional<OutputFile> out;
    // For a named measurement file without --output, out stays empty and request.outputPath is
    // left unset. Measurements from standard input default to "-", since their path lies in a
    // temporary folder.
    if (args.has("--output") || in.fromStandardInput())
        out.emplace(args.has("--output") ? args.text("--output") : "-", "Standardausgabe.xml", io);
    if (out) request.outputPath = out->path();
    if (args.has("--fixed")) request.knownPointPath = args.text("--fixed");

    const GamaExportResult r = exportGama(request);
    // Has to follow exportGama, which writes the file that deliver() copies out; for a named
    // output it does nothing.
    if (out) out->deliver();
    if (!out || !out->toStandardOutput()) io.err << r.path << " geschrieben\n";
    if (!r.withoutCoordinates.empty()) {
        io.err << r.withoutCoordinates.size() << " Punkt(e) ohne Näherungskoordinaten:";
        for (const std::string& name : r.withoutCoordinates)
            io.err << ' ' << name;
        io.err << "\n" << r.leftOut << " Beobachtung(en) dieser Punkte nicht in der Gama-Datei\n";
    }
    if (r.fit)
        io.err << "Transformation auf " << r.fit->common << " Festpunkte: Maßstab "
               << formatFixed(r.fit->scale, 0, 6) << ", Drehung "
               << formatFixed(r.fit->rotationGon, 0, 4) << " gon, größter Restfehler "
               << formatFixed(r.fit->largestResidual, 0, 3) << " m\n";
    return 0;
}

} // namespace kal::cli
