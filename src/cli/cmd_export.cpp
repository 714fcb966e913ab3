#include "beb/export_run.h"
#include "cli/command_list.h"
#include "cli/progress_line.h"
#include "editor/editor_state.h"
#include "io/error.h"

#include <ostream>

namespace kal::cli {

int runExport(const ParsedArgs& args, Io& io) {
    const std::uint32_t iVersion = EditorState{}.iVersion;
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
            ExportResult r = KaloviraInBEB(path, iVersion, PS, PZ, iVer, progress);
            line.clear();
            io.out << r.bebPath << '\n';
            if (r.stations == 0)
                io.err << path << " enthält keine Standpunkte; " << r.bebPath
                       << " enthält nur den Kopf\n";
        } catch (const KaloviraError& e) {
            line.clear();
            KaloviraError named = e;
            if (named.file().empty()) named.setFile(path);
            io.err << failureLine(named) << '\n';
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace kal::cli
