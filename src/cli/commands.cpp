// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/cli.h"
#include "cli/command_list.h"

namespace kal::cli {

namespace {

// A measurement file that is changed, and one that is only read (standard input with "-").
const PositionalSpec kFile{"DATEI.BIN"};
// The last two flags are mayLookLikeOption and standardStream. The second marks that "-" may stand
// for a stream, and the man page tells the direction from the placeholder: one ending in ".BIN",
// as here, is described as standard input, another such as AUSGABE.svg as standard output. A
// renamed placeholder for an input has to keep that ending.
const PositionalSpec kReadFile{"DATEI.BIN", Arity::Required, ValueKind::Text, false, true};
// Shared by coords, sketch, gama and csv, so that --origin reads alike in all four. Its kind is
// Cp1252Name because originArgument() gives the name in the file's encoding.
const OptionSpec kOrigin{"--origin", "NAME",
                         "Ursprungsstandpunkt (sonst der mit den meisten polaren Beobachtungen)",
                         ValueKind::Cp1252Name};

// Builds the four --max options of check, which differ only in name and help text. The fields not
// given here keep the defaults of OptionSpec.
OptionSpec limitOption(const char* name, const char* help) {
    return {name, "X", help, ValueKind::Number};
}

} // namespace

// The table feeds the man page and the usage line of a gama error, and ties each command to its
// handler, so a new command needs an entry here and a run function declared in command_list.h. An
// entry holds name, summary, syntax (arguments first, then options), handler and, for check alone,
// details. The man page lists the commands in this order. runGama looks up its entry by the name
// "gama", so a rename has to be made there too.
const std::vector<Command>& commands() {
    // Built once, on the first call. A null value name marks a switch such as --yes, for which the
    // man page prints no placeholder. The offset is required for delete, while show falls back to
    // offset 0. The details of check must end in a line break, because the man page puts a roff
    // request directly behind them and roff reads requests only at the start of a line.
    // --distance-stdev has no Number kind because it carries two numbers in one text, which
    // runGama splits itself.
    static const std::vector<Command> table = {
        {"list",
         "listet die Standpunkte: Block-Offset, Tabulator, Name",
         {{kReadFile}, {}},
         runList},
        {"show",
         "zeigt einen Standpunkt wie der Editor (ohne --offset den ersten)",
         {{kReadFile},
          {{"--offset", "N", "Block-Offset des Standpunkts (wie von list)", ValueKind::Count}}},
         runShow},
        {"check",
         "Messdatencheck: vergleicht mehrfach besetzte Standpunkte (Grenzwerte aus der INI)",
         {{kReadFile},
          {limitOption("--max-hz", "Grenzwert Hz in gon statt dem aus der INI"),
           limitOption("--max-zd", "Grenzwert Zenitdistanz in gon statt dem aus der INI"),
           limitOption("--max-di", "Grenzwert Distanz in m statt dem aus der INI"),
           limitOption("--max-dh", "Grenzwert Höhenunterschied in m statt dem aus der INI")}},
         runCheck,
         "Jede Zeile: Standpunkt, Zielpunkt, Wert der einen und der anderen Besetzung, Kennung,\n"
         "Differenz. Die Kennungen:\n"
         "  fdH    Höhenunterschied dH, Grenzwert --max-dh\n"
         "  fDist  Schrägstrecke, Grenzwert --max-di\n"
         "  fHz0   Richtung (Mittel beider Lagen, um den Orientierungsunterschied der\n"
         "         Besetzungen verbessert), Grenzwert --max-hz\n"
         "  fZD0   Zenitdistanz (Mittel beider Lagen), Grenzwert --max-zd\n"
         "Gelistet wird nur, was den Grenzwert übersteigt; die Zusammenfassung steht auf der\n"
         "Standardfehlerausgabe. Rückgabe: 0 alles in den Grenzen, 3 mindestens eine Differenz\n"
         "darüber, 1 Fehler.\n"},
        {"knob",
         "Tafelhöhenkorrektur wegen Knopfdurchmesser (schreibt nur mit --yes oder Ja)",
         {{kFile, {"ZIELPUNKT", Arity::Required, ValueKind::Cp1252Name, true}},
          {{"--yes", nullptr, "schreibt die Korrektur ohne Rückfrage"}}},
         runKnob},
        {"append",
         "hängt alle Standpunkte der Quelldatei an die Zieldatei an",
         {{{"ZIEL.BIN"}, {"QUELLE.BIN", Arity::Required, ValueKind::Text, false, true}}, {}},
         runAppend},
        {"convert",
         "wandelt eine Ver.-1-Datei in die $$$-Datei (Ver. 2) um; --yes ersetzt die Datei",
         {{kFile}, {{"--yes", nullptr, "ersetzt die Datei ohne Rückfrage durch die umgewandelte"}}},
         runConvert},
        {"delete",
         "löscht den Standpunktblock bei Block-Offset N",
         {{kFile},
          {{"--offset", "N", "Block-Offset des Standpunkts (wie von list)", ValueKind::Count,
            true}}},
         runDelete},
        {"verify",
         "prüft Verkettung und Blöcke; Rückgabe 0 nur bei fehlerfreier Datei",
         {{kReadFile}, {}},
         runVerify},
        {"export",
         "schreibt zu jeder Messdatei die BEB-Datei daneben (Endung BEB)",
         {{{"DATEI.BIN", Arity::Repeated, ValueKind::Text, false, true}},
          {{"--output", "DATEI.BEB",
            "Ausgabedatei statt NAME.BEB neben der Messdatei (nur mit einer Messdatei); - für die "
            "Standardausgabe",
            ValueKind::Text, false, "-o"}}},
         runExport},
        {"coords",
         "ausgeglichene Koordinaten (Y, X, Höhe) und Status aller Punkte, Tabulator-getrennt",
         {{kReadFile},
          {kOrigin,
           {"--observations", nullptr,
            "statt der Punkte jede Beobachtung mit Verbesserung und normierter Verbesserung"}}},
         runCoords},
        {"sketch",
         "Netzskizze als SVG: Punkte mit ihrem Status, alle Beobachtungen, verdächtige markiert",
         {{kReadFile, {"AUSGABE.svg", Arity::Required, ValueKind::Text, false, true}}, {kOrigin}},
         runSketch},
        {"gama",
         "schreibt die Gama-Datei (gama-local, XML) zur Ausgleichung des Netzes",
         {{kReadFile},
          {{"--output", "DATEI.xml",
            "Ausgabedatei statt NAME.xml neben der Messdatei; - für die Standardausgabe",
            ValueKind::Text, false, "-o"},
           {"--fixed", "PUNKTE.txt", "Festpunkte (Name Y X [Höhe]); sonst freies Netz"},
           {"--direction-stdev", "MGON", "Standardabweichung der Richtungen in mgon",
            ValueKind::Number},
           {"--distance-stdev", "\"MM PPM\"", "Standardabweichung der Strecken in mm und ppm"},
           {"--zenith-stdev", "MGON", "Standardabweichung der Zenitwinkel in mgon",
            ValueKind::Number},
           kOrigin}},
         runGama},
        {"csv",
         "schreibt die Ziele aller Standpunkte als CSV-Tabelle (UTF-8, Komma, Dezimalpunkt)",
         {{kReadFile},
          {{"--output", "DATEI.csv",
            "Ausgabedatei statt NAME.csv (NAME-Punkte.csv) neben der Messdatei; - für die "
            "Standardausgabe",
            ValueKind::Text, false, "-o"},
           {"--points", nullptr,
            "statt der Ziele die Punkte mit Koordinaten und Status (NAME-Punkte.csv)"},
           kOrigin}},
         runCsv},
    };
    // Callers get the static table itself, not a copy, so references to its entries stay valid
    // while commands run.
    return table;
}

} // namespace kal::cli
