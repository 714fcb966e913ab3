// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "measurement/append.h"

#include <ostream>

namespace kal::cli {

// Imports the second file into the first and reports the number returned. The source is read
// through InputFile's path, while the destination is used exactly as given. The progress line is
// cleared before the closing message so the two do not mix.
int runAppend(const ParsedArgs& args, Io& io) {
    const std::string& dest = args.positional(0);
    const InputFile source(args.positional(1), io);
    ProgressLine line(io, args.positional(1));
    const int count =
        ImportKalovirabin(dest, source.path(), [&line](std::uint64_t done, std::uint64_t total) {
            line.percent(done, total);
        });
    line.clear();
    io.err << importedMessage(count) << "\n";
    return 0;
}

} // namespace kal::cli
