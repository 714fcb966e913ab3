#include "cli/command_list.h"
#include "editor/csv_export.h"

#include <ostream>

namespace kal::cli {

int runCsv(const ParsedArgs& args, Io& io) {
    const std::string& path = args.positional(0);
    const std::string out = args.has("--output") ? args.text("--output") : csvPathFor(path);
    exportCsv(path, out);
    io.out << out << '\n';
    return 0;
}

} // namespace kal::cli
