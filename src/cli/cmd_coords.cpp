#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "network/approximate_coordinates.h"
#include "text/cp1252.h"

#include <cstdio>
#include <ostream>

namespace kal::cli {

namespace {

std::string metres(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    if (s == "-0.0000") s.erase(0, 1);
    return s;
}

} // namespace

std::string originArgument(const ParsedArgs& args) {
    // The file holds names in Windows-1252; the parser has checked that it can.
    return args.has("--origin") ? utf8ToCp1252(args.text("--origin")) : "";
}

int runCoords(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const Network net = approximateCoordinates(in.path(), originArgument(args));
    for (const NetworkPoint& p : net.points) {
        io.out << cp1252ToUtf8(p.name) << '\t';
        if (p.determinations > 0)
            io.out << metres(p.y) << '\t' << metres(p.x) << '\t'
                   << (p.height ? metres(*p.height) : "") << '\t' << p.determinations << '\t'
                   << metres(p.spread) << '\n';
        else
            io.out << "\t\t\t0\t\n";
    }
    return 0;
}

} // namespace kal::cli
