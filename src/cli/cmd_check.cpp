// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/standard_streams.h"
#include "computations/data_check.h"
#include "io/file_ops.h"
#include "measurement/station_index.h"
#include "services/settings.h"
#include "services/settings_location.h"
#include "text/cp1252.h"

#include <ostream>

namespace kal::cli {

// Compares repeated set-ups of the same station and lists the differences that exceed the limits.
// Limits come from the editor's settings file, or are the defaults when the program's directory is
// unknown, and options on the command line override them one by one. Findings go to io.out and the
// summary to io.err, so the list can be redirected alone.
std::string editorSettingsFile() {
    // The editor is installed beside this program.
    const std::string dir = executableDirectory();
    return dir.empty() ? std::string() : settingsFileFor(dir + "/KALOVIRAinBEB");
}

Limits editorLimits() {
    const std::string file = editorSettingsFile();
    return file.empty() ? Limits{} : ReadIniFile(file);
}

int runCheck(const ParsedArgs& args, Io& io) {
    Limits limits = editorLimits();
    // l.field is a pointer to a member of Limits, so one loop covers every limit option in the
    // table.
    for (const LimitName& l : kLimitNames)
        if (args.has(l.option)) limits.*l.field = args.number(l.option);

    const InputFile in(args.positional(0), io);
    const std::string& path = in.path();
    IndexList index;
    BuildPIndex(path, index);
    std::uint64_t over = 0, pairs = 0;
    CheckDoppelmessungen(
        path, index, limits,
        [&](const std::string& line) {
            io.out << cp1252ToUtf8(line) << '\n';
            ++over;
        },
        [&](std::uint64_t, std::uint64_t total) {
            // Each call overwrites the total, so the last one reported stands in the summary.
            pairs = total;
            return true;
        });
    io.err << pairs << (pairs == 1 ? " Paar" : " Paare")
           << " von Besetzungen desselben Standpunkts verglichen, " << over
           << (over == 1 ? " Differenz" : " Differenzen") << " über den Grenzwerten\n";
    return over > 0 ? kOverALimit : 0;
}

} // namespace kal::cli
