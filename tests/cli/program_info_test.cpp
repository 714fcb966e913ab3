// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
// What the program tells about itself: its version and its manual page.
#include "cli/cli.h"
#include "cli/man_page.h"
#include "cli_harness.h"
#include "io/program_release.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kaltest;
using namespace kal::cli;

// The expected text is built from the release constant, so a new release needs no change here.
// Both streams are compared whole: the version goes to standard output with one line end, and
// nothing goes to standard error.
TEST(Cli, VersionFromTheRelease) {
    const CliRun r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kalovira " + std::string(kal::kReleaseVersion) + "\n");
    EXPECT_EQ(r.err, "");
}

// Walks the same command table the program uses, so a new command or option is covered without
// touching the test. The table holds plain text while the page holds escaped text, so each string
// goes through roffText before the search; a search for the plain "--offset" would miss
// "\-\-offset".
TEST(ManPage, NamesEveryCommandAndOptionOfTheTable) {
    std::ostringstream page;
    writeManPage(page);
    const std::string text = page.str();
    // rfind with position 0 can match only at the very start, so this checks a prefix: the title
    // request has to be the first line of the page.
    EXPECT_EQ(text.rfind(".TH KALOVIRA 1 ", 0), 0u);
    EXPECT_NE(text.find("kalovira " + std::string(kal::kReleaseVersion)), std::string::npos);
    for (const Command& c : commands()) {
        // The font changes and the line end belong to the search text, so the complete usage line
        // must stand there in bold. A usage line that merely begins the same way, with further
        // options behind it, does not count.
        EXPECT_NE(text.find("\\fB" + roffText(usageLine(c.name, c.syntax)) + "\\fR\n"),
                  std::string::npos)
            << c.name;
        EXPECT_NE(text.find(roffText(c.summary)), std::string::npos) << c.name;
        // Only the help text of an option is searched for; its name appears in the message when
        // the search fails. Option names are covered by the comparison with the full page below.
        for (const OptionSpec& o : c.syntax.options)
            EXPECT_NE(text.find(roffText(o.help)), std::string::npos) << c.name << " " << o.name;
    }
    // Every line that roff reads as a request is one of the page's own.
    std::istringstream lines(text);
    // roff takes a line as a request when it begins with a dot or an apostrophe. Help text that
    // slipped to the start of a line unescaped would vanish from the printed page or change its
    // layout.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        // The first three characters are looked up in a string of the permitted requests: ".SH
        // NAME" is found as ".SH", whereas a line starting with ".BIN" gives ".BI" and fails. No
        // entry begins with an apostrophe, so such a line fails as well. A request newly used by
        // the page must be added to the string.
        EXPECT_NE(std::string(".TH.nh.SH.TP.RS.RE.br.nf.fi").find(line.substr(0, 3)),
                  std::string::npos)
            << line;
    }
}

// The page as installed, written out here rather than made by the page's own functions, so
// that a wrong escape or a lost request shows; only the release number comes from the build.
TEST(ManPage, IsExactlyThePageWrittenOutHere) {
    // Only the title line is put together from ordinary literals, because the release number goes
    // into its middle. The rest is a raw string: backslashes reach roff as written, and each line
    // break, leading blank and line end counts, so the text must not be indented or wrapped to
    // suit the code. It must not contain a closing parenthesis followed directly by a double
    // quote, which would end the literal. Any change to a summary, an option's help or the order
    // of the commands has to be made here too.
    const std::string expected = ".TH KALOVIRA 1 \"\" \"kalovira " +
                                 std::string(kal::kReleaseVersion) + "\" \"KALOVIRAinBEB\"\n" +
                                 R"(.nh
.SH NAME
kalovira \- KALOVIRA\-Messdateien (*.BIN) lesen, prüfen und in BEB umwandeln
.SH ÜBERSICHT
\fBkalovira\fR \fIBEFEHL\fR [\fIARGUMENTE\fR]
.br
\fBkalovira\fR \fIBEFEHL\fR \fB\-\-help\fR
.br
\fBkalovira \-\-help\fR | \fB\-\-version\fR
.SH BESCHREIBUNG
\fBkalovira\fR liest, prüft und ändert KALOVIRA-Messdateien mit demselben Kern wie der Editor \fBKALOVIRAinBEB\fR. Eine Änderung hält die Datei gesperrt und ist gegen Abbruch gesichert. Auf die Standardausgabe kommen nur Dokumente und Listen, jede Meldung auf die Standardfehlerausgabe.
.SH BEFEHLE
.TP
\fBkalovira list DATEI.BIN\fR
listet die Standpunkte: Block\-Offset, Tabulator, Name
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.TP
\fBkalovira show DATEI.BIN [\-\-offset N]\fR
zeigt einen Standpunkt wie der Editor (ohne \-\-offset den ersten)
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-\-offset\fR \fIN\fR
Block\-Offset des Standpunkts (wie von list)
.RE
.TP
\fBkalovira check DATEI.BIN [\-\-max\-hz X] [\-\-max\-zd X] [\-\-max\-di X] [\-\-max\-dh X]\fR
Messdatencheck: vergleicht mehrfach besetzte Standpunkte (Grenzwerte aus der INI)
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-\-max\-hz\fR \fIX\fR
Grenzwert Hz in gon statt dem aus der INI
.TP
\fB\-\-max\-zd\fR \fIX\fR
Grenzwert Zenitdistanz in gon statt dem aus der INI
.TP
\fB\-\-max\-di\fR \fIX\fR
Grenzwert Distanz in m statt dem aus der INI
.TP
\fB\-\-max\-dh\fR \fIX\fR
Grenzwert Höhenunterschied in m statt dem aus der INI
.RE
.RS
.nf
Jede Zeile: Standpunkt, Zielpunkt, Wert der einen und der anderen Besetzung, Kennung,
Differenz. Die Kennungen:
  fdH    Höhenunterschied dH, Grenzwert \-\-max\-dh
  fDist  Schrägstrecke, Grenzwert \-\-max\-di
  fHz0   Richtung (Mittel beider Lagen, um den Orientierungsunterschied der
         Besetzungen verbessert), Grenzwert \-\-max\-hz
  fZD0   Zenitdistanz (Mittel beider Lagen), Grenzwert \-\-max\-zd
Gelistet wird nur, was den Grenzwert übersteigt; die Zusammenfassung steht auf der
Standardfehlerausgabe. Rückgabe: 0 alles in den Grenzen, 3 mindestens eine Differenz
darüber, 1 Fehler.
.fi
.RE
.TP
\fBkalovira knob DATEI.BIN [\-\-yes] [\-\-] ZIELPUNKT\fR
Tafelhöhenkorrektur wegen Knopfdurchmesser (schreibt nur mit \-\-yes oder Ja)
.br
Nach \(Bq\-\-\(lq ist kein Argument mehr eine Option: so darf ZIELPUNKT mit \(Bq\-\(lq beginnen.
.RS
.TP
\fB\-\-yes\fR
schreibt die Korrektur ohne Rückfrage
.RE
.TP
\fBkalovira append ZIEL.BIN QUELLE.BIN\fR
hängt alle Standpunkte der Quelldatei an die Zieldatei an
.br
\(Bq\-\(lq als QUELLE.BIN steht für die Standardeingabe.
.TP
\fBkalovira convert DATEI.BIN [\-\-yes]\fR
wandelt eine Ver.\-1\-Datei in die $$$\-Datei (Ver. 2) um; \-\-yes ersetzt die Datei
.RS
.TP
\fB\-\-yes\fR
ersetzt die Datei ohne Rückfrage durch die umgewandelte
.RE
.TP
\fBkalovira delete DATEI.BIN \-\-offset N\fR
löscht den Standpunktblock bei Block\-Offset N
.RS
.TP
\fB\-\-offset\fR \fIN\fR
Block\-Offset des Standpunkts (wie von list)
.RE
.TP
\fBkalovira verify DATEI.BIN\fR
prüft Verkettung und Blöcke; Rückgabe 0 nur bei fehlerfreier Datei
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.TP
\fBkalovira export DATEI.BIN [DATEI.BIN ...] [\-\-output DATEI.BEB]\fR
schreibt zu jeder Messdatei die BEB\-Datei daneben (Endung BEB)
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-o\fR, \fB\-\-output\fR \fIDATEI.BEB\fR
Ausgabedatei statt NAME.BEB neben der Messdatei (nur mit einer Messdatei); \- für die Standardausgabe
.RE
.TP
\fBkalovira coords DATEI.BIN [\-\-origin NAME] [\-\-observations]\fR
ausgeglichene Koordinaten (Y, X, Höhe) und Status aller Punkte, Tabulator\-getrennt
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-\-origin\fR \fINAME\fR
Ursprungsstandpunkt (sonst der mit den meisten polaren Beobachtungen)
.TP
\fB\-\-observations\fR
statt der Punkte jede Beobachtung mit Verbesserung und normierter Verbesserung
.RE
.TP
\fBkalovira sketch DATEI.BIN AUSGABE.svg [\-\-origin NAME]\fR
Netzskizze als SVG: Punkte mit ihrem Status, alle Beobachtungen, verdächtige markiert
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.br
\(Bq\-\(lq als AUSGABE.svg steht für die Standardausgabe.
.RS
.TP
\fB\-\-origin\fR \fINAME\fR
Ursprungsstandpunkt (sonst der mit den meisten polaren Beobachtungen)
.RE
.TP
\fBkalovira gama DATEI.BIN [\-\-output DATEI.xml] [\-\-fixed PUNKTE.txt] [\-\-direction\-stdev MGON] [\-\-distance\-stdev "MM PPM"] [\-\-zenith\-stdev MGON] [\-\-origin NAME]\fR
schreibt die Gama\-Datei (gama\-local, XML) zur Ausgleichung des Netzes
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-o\fR, \fB\-\-output\fR \fIDATEI.xml\fR
Ausgabedatei statt NAME.xml neben der Messdatei; \- für die Standardausgabe
.TP
\fB\-\-fixed\fR \fIPUNKTE.txt\fR
Festpunkte (Name Y X [Höhe]); sonst freies Netz
.TP
\fB\-\-direction\-stdev\fR \fIMGON\fR
Standardabweichung der Richtungen in mgon
.TP
\fB\-\-distance\-stdev\fR \fI"MM PPM"\fR
Standardabweichung der Strecken in mm und ppm
.TP
\fB\-\-zenith\-stdev\fR \fIMGON\fR
Standardabweichung der Zenitwinkel in mgon
.TP
\fB\-\-origin\fR \fINAME\fR
Ursprungsstandpunkt (sonst der mit den meisten polaren Beobachtungen)
.RE
.TP
\fBkalovira csv DATEI.BIN [\-\-output DATEI.csv] [\-\-points] [\-\-origin NAME]\fR
schreibt die Ziele aller Standpunkte als CSV\-Tabelle (UTF\-8, Komma, Dezimalpunkt)
.br
\(Bq\-\(lq als DATEI.BIN steht für die Standardeingabe.
.RS
.TP
\fB\-o\fR, \fB\-\-output\fR \fIDATEI.csv\fR
Ausgabedatei statt NAME.csv (NAME\-Punkte.csv) neben der Messdatei; \- für die Standardausgabe
.TP
\fB\-\-points\fR
statt der Ziele die Punkte mit Koordinaten und Status (NAME\-Punkte.csv)
.TP
\fB\-\-origin\fR \fINAME\fR
Ursprungsstandpunkt (sonst der mit den meisten polaren Beobachtungen)
.RE
.SH RÜCKGABEWERT
0 erledigt, 1 fehlgeschlagen (die Meldung steht auf der Standardfehlerausgabe, als \fBkalovira: DATEI: Grund\fR), 2 falscher Aufruf; \fBcheck\fR: 3, wenn eine Differenz über ihrem Grenzwert liegt.
.SH DATEIEN
.TP
\fIKALOVIRAinBEB.INI\fR
Die Einstellungen des Editors; \fBcheck\fR nimmt daraus seine Grenzwerte. Benutzt wird die Datei neben dem Programm, wenn es sie gibt und sie beschreibbar ist, sonst \fI$XDG_CONFIG_HOME/KALOVIRAinBEB.INI\fR (ohne XDG_CONFIG_HOME \fI~/.config/KALOVIRAinBEB.INI\fR).
)";
    std::ostringstream page;
    writeManPage(page);
    // Equality of the whole page also catches surplus or repeated text, which the searches in the
    // test before cannot notice. It includes the line end after the last sentence.
    EXPECT_EQ(page.str(), expected);
}

// The strings are C++ literals, so each doubled backslash is a single one in the page. A hyphen
// becomes \- and a backslash \e, wherever they stand. A dot or apostrophe gets the zero-width \&
// in front only at the start of the text, where roff would see a request: the second apostrophe of
// 'x' and the dot in 1.5 stay as they are, and so does the umlaut.
TEST(ManPage, TextIsNotReadAsRoff) {
    struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--max-hz", "\\-\\-max\\-hz"},
        {".BIN am Zeilenanfang", "\\&.BIN am Zeilenanfang"},
        {"'x'", "\\&'x'"},
        {"C:\\DATEN", "C:\\eDATEN"},
        {"Höhe 1.5", "Höhe 1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}
