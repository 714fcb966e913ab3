#include "cli/cli.h"
#include "cli/command_list.h"

#include <string_view>

namespace kal::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", "kalovira list DATEI.BIN", "listet die Standpunkte: Block-Offset, Tabulator, Name",
         runList},
        {"show", "kalovira show DATEI.BIN [--offset N]",
         "zeigt einen Standpunkt wie der Editor (ohne --offset den ersten)", runShow},
        {"check", "kalovira check DATEI.BIN [--max-hz X] [--max-zd X] [--max-di X] [--max-dh X]",
         "Messdatencheck: vergleicht mehrfach besetzte Standpunkte (Grenzwerte aus der INI)",
         runCheck},
        {"knob", "kalovira knob DATEI.BIN [--yes] [--] ZIELPUNKT",
         "Tafelhöhenkorrektur wegen Knopfdurchmesser (schreibt nur mit --yes oder Ja)", runKnob},
        {"append", "kalovira append ZIEL.BIN QUELLE.BIN",
         "hängt alle Standpunkte der Quelldatei an die Zieldatei an", runAppend},
        {"convert", "kalovira convert DATEI.BIN [--yes]",
         "wandelt eine Ver.-1-Datei in die $$$-Datei (Ver. 2) um; --yes ersetzt die Datei",
         runConvert},
        {"delete", "kalovira delete DATEI.BIN --offset N",
         "löscht den Standpunktblock bei Block-Offset N", runDelete},
        {"verify", "kalovira verify DATEI.BIN",
         "prüft Verkettung und Blöcke; Rückgabe 0 nur bei fehlerfreier Datei", runVerify},
        {"export", "kalovira export DATEI.BIN [DATEI2.BIN ...]",
         "schreibt zu jeder Messdatei die BEB-Datei daneben (Endung BEB)", runExport},
    };
    return table;
}

const Command& commandNamed(const char* name) {
    for (const Command& c : commands())
        if (std::string_view(c.name) == name) return c;
    return commands().front();
}

} // namespace kal::cli
