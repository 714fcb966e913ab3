// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/command_list.h"
#include "cli/progress_line.h"
#include "cli/question.h"
#include "measurement/conversion.h"
#include "measurement/records.h"
#include "text/file_names.h"

#include <ostream>

namespace kal::cli {

// Converts a measurement file through ModifyKalovirabin, which calls back for messages, questions
// and progress. Each callback that prints a message or question clears the progress line first.
int runConvert(const ParsedArgs& args, Io& io) {
    const std::string& path = args.positional(0);
    bool yes = args.has("--yes");
    bool replaced = false;
    ProgressLine line(io);
    auto message = [&](const std::string& text) {
        line.clear();
        io.err << text << "\n";
    };
    auto confirm = [&](const std::string& question) {
        line.clear();
        // One yes, from --yes or from the user, is kept and answers any later question as well.
        // Without a terminal and without --yes the answer is no, so nothing waits for input that
        // cannot come.
        if (yes) {
            io.err << question << " ja\n";
        } else if (io.inIsTerminal) {
            yes = askYesNo(io, question);
        } else {
            io.err << question << " nein (keine Rückfrage ohne Terminal; --yes benennt um)\n";
        }
        replaced = yes;
        return yes;
    };
    auto shown = [&line](const std::string& name) { line.text(name); };
    const ConversionOutcome outcome =
        ModifyKalovirabin(path, kProgramVersion, message, confirm, shown);
    line.clear();
    if (outcome == ConversionOutcome::NotVersion1) return 1;
    // The last answer decides which message is shown: the file itself now has the new format, or
    // the converted data lies beside it under the "$$$" name.
    if (replaced)
        io.err << path << " ist jetzt im Format Ver. 2\n";
    else
        io.err << "Umgewandelte Daten in " << derivedPath(path, "$$$") << "\n";
    return 0;
}

} // namespace kal::cli
