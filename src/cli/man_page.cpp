// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "cli/man_page.h"

#include "cli/cli.h"
#include "io/program_release.h"
#include "services/settings_location.h"

namespace kal::cli {

std::string roffText(const std::string& text) {
    std::string out;
    // \& prints nothing but takes the first place on the line, so ".BIN" is printed as text and
    // not run as a request. Only the start of the whole text is checked, so later lines in a
    // multi-line text must not begin with a dot or apostrophe.
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out = "\\&";
    // Working on single bytes is enough for UTF-8, since no byte of a multi-byte character equals
    // a backslash or a minus sign. "--yes" becomes "\-\-yes".
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

namespace {

void writeCommand(std::ostream& os, const Command& c) {
    // After .TP the first line is the tag, here the usage in bold, and what follows is the
    // indented text. The fixed roff code stays outside roffText(), which would escape its
    // backslashes.
    os << ".TP\n\\fB" << roffText(usageLine(c.name, c.syntax)) << "\\fR\n"
       << roffText(c.summary) << "\n";
    // \(Bq and \(lq are the low opening and high closing quotation marks of German.
    for (const PositionalSpec& p : c.syntax.positionals)
        if (p.mayLookLikeOption)
            os << ".br\nNach \\(Bq\\-\\-\\(lq ist kein Argument mehr eine Option: so darf "
               << roffText(p.name) << " mit \\(Bq\\-\\(lq beginnen.\n";
    // The direction is read from the placeholder's ending: DATEI.BIN gives standard input,
    // AUSGABE.svg standard output.
    for (const PositionalSpec& p : c.syntax.positionals)
        if (p.standardStream)
            os << ".br\n\\(Bq\\-\\(lq als " << roffText(p.name) << " steht für die "
               << (std::string_view(p.name).ends_with(".BIN") ? "Standardeingabe"
                                                              : "Standardausgabe")
               << ".\n";
    // Leaves before the indented block is opened, so details are written only for a command that
    // also has options, as check does.
    if (c.syntax.options.empty()) return;
    // Indents the options below their command; the .RE after the loop has to close it, or the next
    // command would be indented too.
    os << ".RS\n";
    for (const OptionSpec& o : c.syntax.options) {
        os << ".TP\n\\fB";
        // With a short name the tag reads "-o, --output DATEI.xml", the names in bold and the
        // value in italics.
        if (o.shortName) os << roffText(o.shortName) << "\\fR, \\fB";
        os << roffText(o.name) << "\\fR";
        if (o.valueName) os << " \\fI" << roffText(o.valueName) << "\\fR";
        os << "\n" << roffText(o.help) << "\n";
    }
    os << ".RE\n";
    // The details end in a line break of their own, which puts the .fi behind them at the start of
    // a line, where roff takes it as a request.
    if (!c.details) return;
    // The lines as they stand (a legend lines up in columns).
    os << ".RS\n.nf\n" << roffText(c.details) << ".fi\n.RE\n";
}

} // namespace

void writeManPage(std::ostream& os) {
    const std::string settings = kUserSettingsName;
    // German words broken by the English hyphenation rules would be wrong: no hyphenation.
    os << ".TH KALOVIRA 1 \"\" \"kalovira " << kReleaseVersion << "\" \"KALOVIRAinBEB\"\n.nh\n"
       << ".SH NAME\nkalovira \\- " << roffText(kProgramSummary) << "\n"
       << ".SH ÜBERSICHT\n"
       << "\\fBkalovira\\fR \\fIBEFEHL\\fR [\\fIARGUMENTE\\fR]\n.br\n"
       << "\\fBkalovira\\fR \\fIBEFEHL\\fR \\fB\\-\\-help\\fR\n.br\n"
       << "\\fBkalovira \\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
       << ".SH BESCHREIBUNG\n"
       << "\\fBkalovira\\fR liest, prüft und ändert KALOVIRA-Messdateien mit "
          "demselben Kern wie der Editor \\fBKALOVIRAinBEB\\fR. Eine Änderung hält die Datei "
          "gesperrt und ist gegen Abbruch gesichert. Auf die Standardausgabe kommen nur "
          "Dokumente und Listen, jede Meldung auf die Standardfehlerausgabe.\n"
       << ".SH BEFEHLE\n";
    for (const Command& c : commands())
        writeCommand(os, c);
    os << ".SH RÜCKGABEWERT\n"
       << "0 erledigt, 1 fehlgeschlagen (die Meldung steht auf der Standardfehlerausgabe, als "
          "\\fBkalovira: DATEI: Grund\\fR), 2 falscher Aufruf; \\fBcheck\\fR: 3, wenn eine "
          "Differenz über ihrem Grenzwert liegt.\n"
       << ".SH DATEIEN\n.TP\n\\fI" << roffText(settings) << "\\fR\n"
       << "Die Einstellungen des Editors; \\fBcheck\\fR nimmt daraus seine Grenzwerte. Benutzt "
          "wird die Datei neben dem Programm, wenn es sie gibt und sie beschreibbar ist, sonst "
          "\\fI$XDG_CONFIG_HOME/"
       << roffText(settings) << "\\fR (ohne XDG_CONFIG_HOME \\fI~/.config/" << roffText(settings)
       << "\\fR).\n";
}

} // namespace kal::cli
