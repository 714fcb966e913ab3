#include "cli/command_list.h"
#include "cli/progress_line.h"
#include "measurement/append.h"

#include <ostream>

namespace kal::cli {

int runAppend(const ParsedArgs& args, Io& io) {
    const std::string& dest = args.positional(0);
    const std::string& source = args.positional(1);
    ProgressLine line(io, source);
    const int count =
        ImportKalovirabin(dest, source, [&line](std::uint64_t done, std::uint64_t total) {
            line.percent(done, total);
        });
    line.clear();
    io.out << importedMessage(count) << "\n";
    return 0;
}

} // namespace kal::cli
