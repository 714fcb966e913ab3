// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "network/network_computation.h"
#include "services/settings.h"
#include "text/cp1252.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace kal::cli {

namespace {

// Computes the network of a measurement file and prints it as tab-separated lines, either the
// points or, with --observations, the single observations. Options and editor settings are merged
// into NetworkOptions before the computation. Names are converted from Windows-1252 to UTF-8 on
// output, and notes go to io.err so they stay out of the table.
std::string fixed(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::string s = text;
    // A small negative value can round to zero: -0.00004 prints as "-0.0000" and loses its sign
    // here. "-0.0001" contains another digit and keeps it.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1); // no "-0.0000"
    return s;
}

std::string metres(double value) {
    return fixed(value, "%.4f");
}

void printPoints(const Network& net, Io& io) {
    for (const NetworkPoint& p : net.points) {
        io.out << cp1252ToUtf8(p.name) << '\t';
        // Both branches write nine columns. A point without determinations leaves coordinates,
        // height, spread, part and reasons empty and shows 0 determinations, so its status stays
        // in the same column.
        if (p.determinations > 0)
            io.out << metres(p.y) << '\t' << metres(p.x) << '\t'
                   << (p.height ? metres(*p.height) : "") << '\t' << p.determinations << '\t'
                   << metres(p.spread) << '\t' << p.part << '\t' << statusText(p.status) << '\t'
                   << reasonText(p.reasons) << '\n';
        else
            io.out << "\t\t\t0\t\t\t" << statusText(p.status) << "\t\n";
    }
}

// Residuals of directions in mgon, of lengths in mm.
void printObservations(const Network& net, Io& io) {
    for (const NetworkObservation& o : net.observations) {
        // Observations refer to their block, and blocks and observations to their points, by index
        // into the vectors of the same Network.
        const NetworkBlock& b = net.blocks[o.block];
        // Scales to thousandths for display: 0.0012 is printed as 1.2.
        const double residual = o.residual * 1000;
        io.out << b.offset << '\t' << cp1252ToUtf8(net.points[b.station].name) << '\t'
               << cp1252ToUtf8(net.points[o.to].name) << '\t' << kindText(o.kind) << '\t'
               << fixed(residual, "%.1f") << '\t'
               << (std::isnan(o.normalised) ? "" : fixed(o.normalised, "%.2f")) << '\t'
               << fixed(o.redundancy, "%.2f") << '\t' << (o.suspect ? "verdächtig" : "") << '\n';
    }
}

} // namespace

// Without --origin the result is an empty string.
std::string originArgument(const ParsedArgs& args) {
    // The file holds names in Windows-1252; the parser has checked that it can.
    return args.has("--origin") ? utf8ToCp1252(args.text("--origin")) : "";
}

// Falls back to default values when the program's directory, and with it the settings file, cannot
// be determined.
GamaStdevs editorGamaStdevs() {
    const std::string file = editorSettingsFile();
    return file.empty() ? GamaStdevs{} : ReadGamaStdevs(file);
}

// Also used by the CSV export of points, so both commands compute with the same settings.
NetworkOptions networkOptions(const ParsedArgs& args) {
    NetworkOptions options;
    options.origin = originArgument(args);
    options.stdevs = editorGamaStdevs();
    // Points are marked by the distance limit the data check uses.
    options.spreadLimit = editorLimits().MaxDI;
    return options;
}

void printNotes(const Network& net, Io& io) {
    for (const std::string& note : net.notes)
        io.err << note << '\n';
}

int runCoords(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const Network net = computeNetwork(in.path(), networkOptions(args));
    if (args.has("--observations"))
        printObservations(net, io);
    else
        printPoints(net, io);
    // Written after the table, whichever of the two was printed.
    printNotes(net, io);
    return 0;
}

} // namespace kal::cli
