#include "cli/command_list.h"
#include "measurement/conversion.h"
#include "text/file_names.h"

#include <istream>
#include <ostream>

namespace kal::cli {

int runConvert(const Args& args, Io& io) {
    const Command& self = commandNamed("convert");
    std::string path;
    bool yes = false;
    for (const std::string& a : args) {
        if (a == "--yes")
            yes = true;
        else if (path.empty())
            path = a;
        else
            return usageError(io, self, "genau eine Datei erwartet");
    }
    if (path.empty()) return usageError(io, self, "Datei fehlt");

    bool replaced = false;
    auto message = [&](const std::string& text) { io.err << text << "\n"; };
    auto confirm = [&](const std::string& question) {
        if (yes) {
            io.out << question << " ja\n";
        } else if (io.inIsTerminal) {
            yes = askYesNo(io, question);
        } else {
            io.out << question << " nein (keine Rückfrage ohne Terminal; --yes benennt um)\n";
        }
        replaced = yes;
        return yes;
    };
    auto shown = [&](const std::string& name) {
        if (io.errIsTerminal) io.err << "\r" << name << "                " << std::flush;
    };
    const ConversionOutcome outcome = ModifyKalovirabin(path, 202, message, confirm, shown);
    if (io.errIsTerminal) io.err << "\r";
    if (outcome == ConversionOutcome::NotVersion1) return 1;
    if (replaced)
        io.out << path << " ist jetzt im Format Ver. 2\n";
    else
        io.out << "Umgewandelte Daten in " << derivedPath(path, "$$$") << "\n";
    return 0;
}

} // namespace kal::cli
