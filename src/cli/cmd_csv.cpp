#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "editor/csv_export.h"

#include <ostream>

namespace kal::cli {

int runCsv(const ParsedArgs& args, Io& io) {
    const InputFile in(args.positional(0), io);
    const std::string target = args.has("--output")     ? args.text("--output")
                               : in.fromStandardInput() ? "-"
                                                        : csvPathFor(in.path());
    OutputFile out(target, "Standardausgabe.csv", io);
    exportCsv(in.path(), out.path());
    out.deliver();
    if (!out.toStandardOutput()) io.err << out.path() << " geschrieben\n";
    return 0;
}

} // namespace kal::cli
