// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "measurement/station_delete.h"

#include <ostream>

namespace kal::cli {

// Deletes the station at the given offset and confirms it afterwards; count() throws without
// --offset, so the syntax must require that option.
int runDelete(const ParsedArgs& args, Io& io) {
    const std::uint32_t offset = args.count("--offset");
    DeleteStandpunkt(args.positional(0), offset);
    io.err << "Standpunkt bei Offset " << offset << " gelöscht\n";
    return 0;
}

} // namespace kal::cli
