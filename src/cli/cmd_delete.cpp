#include "cli/command_list.h"
#include "measurement/station_delete.h"

#include <ostream>

namespace kal::cli {

int runDelete(const Args& args, Io& io) {
    const Command& self = commandNamed("delete");
    FileAndOffset a;
    if (int status = parseFileAndOffset(args, io, self, a)) return status;
    if (!a.hasOffset) return usageError(io, self, "--offset fehlt");
    DeleteStandpunkt(a.path, a.offset);
    io.out << "Standpunkt bei Offset " << a.offset << " gelöscht\n";
    return 0;
}

} // namespace kal::cli
