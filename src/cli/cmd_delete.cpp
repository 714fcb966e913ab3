#include "cli/command_list.h"
#include "measurement/station_delete.h"

#include <ostream>

namespace kal::cli {

int runDelete(const Args& args, Io& io) {
    const Command& self = commandNamed("delete");
    std::string path;
    bool haveOffset = false;
    unsigned long long offset = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--offset") {
            if (i + 1 >= args.size() || !parseUnsigned(args[i + 1], offset) ||
                offset > 0xFFFFFFFFull)
                return usageError(io, self, "--offset braucht eine Zahl");
            haveOffset = true;
            ++i;
        } else if (path.empty()) {
            path = args[i];
        } else {
            return usageError(io, self, "genau eine Datei erwartet");
        }
    }
    if (path.empty()) return usageError(io, self, "Datei fehlt");
    if (!haveOffset) return usageError(io, self, "--offset fehlt");
    DeleteStandpunkt(path, static_cast<std::uint32_t>(offset));
    io.out << "Standpunkt bei Offset " << offset << " gelöscht\n";
    return 0;
}

} // namespace kal::cli
