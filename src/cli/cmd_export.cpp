// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/export_run.h"
#include "cli/command_list.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "io/error.h"

#include <optional>

#include <ostream>

namespace kal::cli {

// Converts each given measurement file to a BEB file, one after the other. A KaloviraError is
// reported and the loop goes on with the next file, but the exit status becomes 1 if any file
// failed. Other exceptions end the whole run and are left to the caller.
int runExport(const ParsedArgs& args, Io& io) {
    const std::uint32_t iVersion = kProgramVersion;
    // A single target cannot take several results, so this is refused before any file is opened.
    if (args.has("--output") && args.positionals().size() > 1) {
        io.err << "kalovira export: --output geht nur mit einer Messdatei\n";
        return 2;
    }
    bool anyFailed = false;
    for (const std::string& path : args.positionals()) {
        // Each file gets a fresh working record, as if opened on its own.
        TStandpunkt PS{};
        TZielpunkte PZ{};
        std::uint32_t iVer = 0;
        ProgressLine line(io, path);
        const ExportProgress progress = [&line](std::uint64_t done, std::uint64_t total) {
            line.percent(done, total);
        };
        try {
            const InputFile in(path, io);
            // Read from standard input, the BEB file has no folder to go to but standard output.
            const std::string target = args.has("--output")     ? args.text("--output")
                                       : in.fromStandardInput() ? "-"
                                                                : std::string();
            // Stays empty when no target is set; the export then gets an empty path and the place
            // it chose is read from r.bebPath.
            std::optional<OutputFile> out;
            if (!target.empty()) out.emplace(target, "Standardausgabe.BEB", io);
            ExportResult r =
                KaloviraInBEB(in.path(), iVersion, PS, PZ, iVer, progress, out ? out->path() : "");
            line.clear();
            // Comes after the export has returned, so a conversion that throws is not delivered.
            if (out) out->deliver();
            if (!out || !out->toStandardOutput()) io.err << r.bebPath << " geschrieben\n";
            if (r.stations == 0)
                io.err << path
                       << " enthält keine Standpunkte; die BEB-Datei enthält nur den Kopf\n";
        } catch (const KaloviraError& e) {
            line.clear();
            KaloviraError named = e;
            // The path is added only when the error names no file, so a more exact name is kept.
            if (named.file().empty()) named.setFile(path);
            io.err << failureLine(named) << '\n';
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace kal::cli
