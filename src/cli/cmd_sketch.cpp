// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "network/sketch_svg.h"

#include <ostream>

namespace kal::cli {

int runSketch(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    OutputFile out(args.positional(1), "Standardausgabe.svg", io);
    // The picture replaces its file as a whole: never the measurements.
    if (sameFile(in.path(), out.path()))
        throw KaloviraError("Die SVG-Datei wäre die Messdatei selbst: " + args.positional(1));
    // Comes after the comparison of the two paths, so a refused output name costs no computation
    // and the measurement file is not written to.
    const Network net = computeNetwork(in.path(), networkOptions(args));
    const NetworkSketch sketch = sketchOf(net);
    writeSketchSvg(out.path(), sketch, {});
    // With "-" the sketch went into a temporary file, which can be copied to standard output only
    // once it is written. The messages below use stderr and so stay out of the SVG.
    out.deliver();
    io.err << args.positional(1) << ": " << sketch.points.size() << " Punkte, "
           << sketch.lines.size() << " Linien\n";
    printNotes(net, io);
    return 0;
}

} // namespace kal::cli
