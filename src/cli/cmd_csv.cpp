// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "services/csv_export.h"
#include "services/points_csv.h"

#include <optional>
#include <ostream>

namespace kal::cli {

// Writes a measurement file as CSV, either its data or, with --points, the computed points. The
// exporters write to out.path(), and deliver() must follow them before success is reported.
int runCsv(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const bool points = args.has("--points");
    // An explicit --output wins. Input from standard input has no path to derive a name from, so
    // it goes to standard output.
    const std::string target = args.has("--output")     ? args.text("--output")
                               : in.fromStandardInput() ? "-"
                               : points                 ? pointsCsvPathFor(in.path())
                                                        : csvPathFor(in.path());
    OutputFile out(target, "Standardausgabe.csv", io);
    // Filled only for --points, and kept so the notes can be printed after the file is delivered.
    std::optional<Network> net;
    if (points) {
        net = computeNetwork(in.path(), networkOptions(args));
        writePointsCsv(in.path(), out.path(), *net);
    } else {
        exportCsv(in.path(), out.path());
    }
    out.deliver();
    if (!out.toStandardOutput()) io.err << out.path() << " geschrieben\n";
    if (net) printNotes(*net, io);
    return 0;
}

} // namespace kal::cli
