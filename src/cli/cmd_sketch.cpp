#include "cli/command_list.h"
#include "io/error.h"
#include "io/file_ops.h"
#include "network/sketch_svg.h"

#include <ostream>

namespace kal::cli {

int runSketch(const ParsedArgs& args, Io& io) {
    // The picture replaces its file as a whole: never the measurements.
    if (sameFile(args.positional(0), args.positional(1)))
        throw KaloviraError("Die SVG-Datei wäre die Messdatei selbst: " + args.positional(1));
    const NetworkOptions options = networkOptions(args);
    const Network net = computeNetwork(args.positional(0), options);
    const NetworkSketch sketch = sketchOf(net);
    writeSketchSvg(args.positional(1), sketch, {});
    io.out << args.positional(1) << ": " << sketch.points.size() << " Punkte, "
           << sketch.lines.size() << " Linien\n";
    printNotes(net, io);
    return 0;
}

} // namespace kal::cli
