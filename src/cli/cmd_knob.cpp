// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/question.h"
#include "computations/knob_correction.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"
#include "text/file_names.h"

#include <ostream>

namespace kal::cli {

int runKnob(const ParsedArgs& args, Io& io) {
    // Not const: the callback below stores the user's answer here when --yes is missing.
    bool yes = args.has("--yes");
    const std::string& path = args.positional(0);
    const std::string target = utf8ToCp1252(args.positional(1)); // the parser saw it fits

    IndexList index;
    BuildPIndex(path, index);
    bool applied = false;
    // The callback gets the lines to show and returns the decision. applied keeps that decision
    // for the closing message and stays false if the callback is never called.
    Knopftafelhoehe(path, index, target, kProgramVersion,
                    [&](const std::vector<std::string>& lines) {
                        for (const std::string& l : lines)
                            io.out << cp1252ToUtf8(l) << '\n';
                        // The question goes to stderr, so the buffered lines must be out before it
                        // appears.
                        io.out.flush();
                        // Without a terminal on stdin askYesNo() returns false, so a script has to
                        // pass --yes.
                        if (!yes) yes = askYesNo(io, "Tafelhöhenkorrektur anbringen?");
                        applied = yes;
                        return yes;
                    });
    if (applied)
        io.err << "Tafelhöhen geschrieben, Protokoll: " << derivedPath(path, "KNH") << '\n';
    else
        io.err << "Nichts geändert (anbringen mit --yes oder Ja an der Rückfrage)\n";
    return 0;
}

} // namespace kal::cli
