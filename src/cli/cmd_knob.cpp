#include "cli/command_list.h"
#include "computations/knob_correction.h"
#include "editor/editor_state.h"
#include "measurement/station_index.h"
#include "text/cp1252.h"
#include "text/file_names.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace kal::cli {

namespace {

const Command& self() {
    for (const Command& c : commands())
        if (std::strcmp(c.name, "knob") == 0) return c;
    return commands().front();
}

} // namespace

int runKnob(const Args& args, Io& io) {
    bool yes = false;
    std::vector<std::string> positional;
    bool optionsEnded = false; // after "--" a target name may begin with "-"
    for (const std::string& a : args) {
        if (optionsEnded)
            positional.push_back(a);
        else if (a == "--")
            optionsEnded = true;
        else if (a == "--yes")
            yes = true;
        else if (a.starts_with("--"))
            return usageError(io, self(), "unbekannte Option '" + a + "'");
        else
            positional.push_back(a);
    }
    if (positional.size() != 2) return usageError(io, self(), "Datei und Zielpunkt erwartet");
    const std::string& path = positional[0];
    bool lossless = true;
    const std::string target = utf8ToCp1252(positional[1], &lossless);
    if (!lossless)
        return usageError(io, self(), "der Zielpunktname ist in Windows-1252 nicht darstellbar");

    IndexList index;
    BuildPIndex(path, index);
    bool applied = false;
    Knopftafelhoehe(path, index, target, EditorState{}.iVersion,
                    [&](const std::vector<std::string>& lines) {
                        for (const std::string& l : lines)
                            io.out << cp1252ToUtf8(l) << '\n';
                        io.out.flush();
                        if (!yes && io.inIsTerminal) {
                            yes = askYesNo(io, "Tafelhöhenkorrektur anbringen?");
                        }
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
