#include "cli/command_list.h"
#include "measurement/append.h"

#include <ostream>

namespace kal::cli {

int runAppend(const Args& args, Io& io) {
    const Command& self = commandNamed("append");
    if (args.size() != 2) return usageError(io, self, "Ziel- und Quelldatei erwartet");
    int lastPercent = -1;
    auto progress = [&](std::uint64_t done, std::uint64_t total) {
        if (!io.errIsTerminal || total == 0) return;
        int percent = static_cast<int>(done * 100 / total);
        if (percent == lastPercent) return;
        lastPercent = percent;
        io.err << "\r" << percent << " %" << std::flush;
    };
    const int count = ImportKalovirabin(args[0], args[1], progress);
    if (lastPercent >= 0) io.err << "\r";
    io.out << importedMessage(count) << "\n";
    return 0;
}

} // namespace kal::cli
