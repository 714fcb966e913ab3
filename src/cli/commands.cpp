#include "cli/cli.h"
#include "cli/command_list.h"

namespace kal::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", "kalovira list DATEI.BIN",
         "listet die Standpunkte: Block-Offset, Tabulator, Name", runList},
        {"show", "kalovira show DATEI.BIN [--offset N]",
         "zeigt einen Standpunkt wie der Editor (ohne --offset den ersten)", runShow},
        {"export", "kalovira export DATEI.BIN [DATEI2.BIN ...]",
         "schreibt zu jeder Messdatei die BEB-Datei daneben (Endung BEB)", runExport},
    };
    return table;
}

} // namespace kal::cli
