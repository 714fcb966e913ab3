#include "cli/command_list.h"
#include "editor/csv_export.h"
#include "editor/points_csv.h"

#include <ostream>

namespace kal::cli {

int runCsv(const ParsedArgs& args, Io& io) {
    const std::string& path = args.positional(0);
    if (args.has("--points")) {
        const std::string out =
            args.has("--output") ? args.text("--output") : pointsCsvPathFor(path);
        const Network net = computeNetwork(path, networkOptions(args));
        writePointsCsv(path, out, net);
        io.out << out << '\n';
        printNotes(net, io);
        return 0;
    }
    const std::string out = args.has("--output") ? args.text("--output") : csvPathFor(path);
    exportCsv(path, out);
    io.out << out << '\n';
    return 0;
}

} // namespace kal::cli
