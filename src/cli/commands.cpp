#include "cli/cli.h"
#include "cli/command_list.h"

namespace kal::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", "kalovira list DATEI.BIN",
         "listet die Standpunkte: Block-Offset, Tabulator, Name", runList},
        {"show", "kalovira show DATEI.BIN [--offset N]",
         "zeigt einen Standpunkt wie der Editor (ohne --offset den ersten)", runShow},
        {"check", "kalovira check DATEI.BIN [--max-hz X] [--max-zd X] [--max-di X] [--max-dh X]",
         "Messdatencheck: vergleicht mehrfach besetzte Standpunkte (Grenzwerte aus der INI)",
         runCheck},
        {"knob", "kalovira knob DATEI.BIN ZIELPUNKT [--yes]",
         "Tafelhöhenkorrektur wegen Knopfdurchmesser (schreibt nur mit --yes oder Ja)", runKnob},
    };
    return table;
}

} // namespace kal::cli
