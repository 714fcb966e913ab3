// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/beb_header.h"

#include "text/cp1252.h"

#include <array>

namespace kal {

namespace {

// Must match the number of texts in the table: one too many fails to compile, but one too few
// leaves a null pointer at the end for headerBytes to convert.
constexpr std::size_t kLines = 67;
// Indexes count from 0, so 0, 56 and 57 are the first, 57th and 58th line.
constexpr std::size_t kVersionLine = 0;
// This and the next index point at the bare "AF " and "AU " entries after the empty line, not at
// the legend lines that explain them. A line added or removed above moves both.
constexpr std::size_t kProjectLine = 56;
constexpr std::size_t kJobLine = 57;

// The lines as UTF-8 source text; lines 1, 57 and 58 get their variable part appended.
constexpr std::array<const char*, kLines> kHeaderUtf8 = {
    "CC    KALOVIRAEdit Ver. ",
    "CC    Bedeutung der Satzkennungen.",
    "CC CC Kommentar",
    "CC AU Auftragsbezeichnung",
    "CC SP Standpunkt",
    "CC RI Richtung",
    "CC RS Richtung, Horizontalstrecke",
    "CC RD Richtung, Schrägdistanz",
    "CC RH Richtung, Höhenunterschied",
    "CC RZ Richtung, Zenitdistanz",
    "CC RG Richtung, Zenitdistanz oder Delta-H, Horizontal- oder Schrägentfernung",
    "CC AI Richtunswinkel",
    "CC AS Richtungswinkel, Horizontalstrecke",
    "CC AD Richtungswinkel, Schrägstrecke",
    "CC AH Richtungswinkel, Delta-H",
    "CC AZ Richtungswinkel, Zenitdistanz",
    "CC AG Richtungswinkel, Schrägstrecke, Zenitdistanz",
    "CC SS Horizontalstrecke",
    "CC SZ Horizontalstrecke, Zenitdistanz",
    "CC SH Horizontalstrecke,Delta-H",
    "CC DD Schrägstrecke",
    "CC DZ Schägstrecke, Zenitdistanz",
    "CC DH Schrägstrecke,Delta-H",
    "CC HH Delta-H",
    "CC HZ Delta-H, Zenitdistanz",
    "CC ZZ Zenitdistanz",
    "CC NI Niveauhöhe",
    "CC $S Raumvektor",
    "CC RT Rotationsparameter Rx(\")  Ry(\")  Rz(\") dM(ppm)",
    "CC RF Dateiname GPS-Vektoren",
    "CC AF Projektdateiname max. 8 Zeichen ohne Extension Bsp.: C:\\PROJ\\TEST",
    "CC EL Bezugsellipsoid und Referenzgeoid(Denker)  1  1",
    "CC KO Koordinatenoffset 3E6 5E6",
    "CC TZ 0 Zerlegung in Netzteile 0=Nein 1=Ja",
    "CC RE Richtung, reduzierte Horizontalstrecke",
    "CC AE Richtungswinkel, reduzierte Horizontalstrecke",
    "CC EE reduzierte Horizontalstrecke",
    "CC EZ reduzierte Horizontalstrecke,Zenitwinkel",
    "CC EH reduzierte Horizontalstrecke, Delta-H",
    "CC RN Richtung, NN-reduzierte Horizontalstrecke",
    "CC AN Richtungswinkel, NN-reduzierte Horizontalstrecke",
    "CC NE NN-reduzierte Horizontalstrecke",
    "CC NZ NN-reduzierte Horizontalstrecke,Zenitwinkel",
    "CC NH NN-reduzierte Horizontalstrecke, Delta-H",
    "CC EG Komplettmessung mit reduzierter Horizontalstrecke",
    "CC NG Komplettmessung mit NN-Reduzierter Horizontalstrecke",
    "CC GW MaxVST MaxVRQ MaxVDH Grenzwerte zur Markierung gober Fehler",
    "CC KS Nullmeridian in ° Koordinatensystem 0=Gauß-Krüger, 1=UTM",
    "CC LS Bevorzugter Lagestatus für Anschlußpunkte",
    "CC WF GPS-Punktdatei mit WGS84 Koordinaten",
    "CC $K GPS-Punkt mit WGS84 Koordinaten",
    "CC 7P Transformationsparameter für GPS-Punkte (dX(m),dY(m),dZ(m),rX(\"),rY(\"),rZ(\"),dM(ppm)",
    "CC OL Sonnenazimut linker Sonnenrand",
    "CC OR Sonnenazimut rechter Sonnenrand",
    "CC OO Sonnenazimut Sonnenmitte",
    "",
    "AF ",
    "AU ",
    "GW 0.10 0.10 0.10  MaxVST  MaxVRQ  MaxVDH",
    "KS 9  0   Nullmeridian Abbildung(0=Gauß-Krüger,1=UTM)",
    "EL 1  3   Ellipsoid(1=Bessel,2=International,3=Krassowsky,4=WGS72,5=WGS84,6=GRS80)",
    "CC        Geoid(0=Ohne,1=Denker-Lagerung Bessel Ellipsoid, 2=Denker-Lagerung ED50, "
    "3=Denker-DHDN Basislagerung)",
    "LS 100  Bevorzugter Lagestatus für Anschlußpunkte",
    "CC Defaultwerte für GPS-Transformationsparameter",
    "CC RT 0.249 0.093 -2.133 -10.073 RX(\") RY(\") RZ(\") dM(ppm) Parameter GPS-Vektoren WGS84 -> "
    "LS100",
    "CC 7P -575.8883 -98.8529 -405.6148  1.08584 0.37382 -2.80457 -10.0059E-6 dX(m) dY(m) dZ(m) "
    "RX(\") RY(\") RZ(\") dM(ppm) Parameter GPS Punkte WGS84 -> LS100",
    "CC",
};

// The same lines in Windows-1252, converted once.
const std::array<std::string, kLines>& headerBytes() {
    // The lambda runs on the first call only, and the array then lives until the program ends, so
    // the returned reference stays valid.
    static const std::array<std::string, kLines> bytes = [] {
        std::array<std::string, kLines> b;
        for (std::size_t i = 0; i < kLines; ++i)
            b[i] = utf8ToCp1252(kHeaderUtf8[i]);
        return b;
    }();
    return bytes;
}

// "TEST.AKT" gives "TEST", while "A.B" gives an empty text. Without the length test the unsigned
// subtraction would wrap around and substr would return the short text whole. The result points
// into the argument and must not outlive it.
std::string_view dropLastFour(std::string_view s) {
    return s.size() > 4 ? s.substr(0, s.size() - 4) : std::string_view{};
}

// Path bytes are UTF-8 on this system; the BEB file is Windows-1252. A name that is not
// clean UTF-8 or holds characters the code page lacks is copied byte for byte instead.
std::string toBebText(std::string_view pathBytes) {
    // Starts as true and is read only after the conversion, which reports through it whether any
    // character was lost.
    bool lossless = true;
    std::string converted = utf8ToCp1252(pathBytes, &lossless);
    return lossless ? converted : std::string(pathBytes);
}

} // namespace

std::string bebProjectName(std::string_view path) {
    // Converted before the cut, because the four are counted in Windows-1252 bytes: ".äkt" is four
    // bytes there but five in UTF-8, where cutting four would leave the dot. The converted text is
    // a temporary that lives until the end of this statement, so the view into it has to be copied
    // into a string here.
    return std::string(dropLastFour(toBebText(path)));
}

std::string bebJobName(std::string_view path) {
    // The directory is taken off first, so the cut cannot reach into it: for "proj/a.b" the job
    // name is empty, while the project name is "proj".
    return std::string(dropLastFour(toBebText(fileNamePart(path))));
}

std::vector<std::string> bebHeaderLines(const std::string& aktFileName, std::uint32_t iVersion) {
    const auto& fixed = headerBytes();
    // A copy, since the appends below would otherwise pile up in the shared lines from one export
    // to the next.
    std::vector<std::string> lines(fixed.begin(), fixed.end());
    lines[kVersionLine] += std::to_string(iVersion);
    // For "dir/TEST.AKT" this line becomes "AF dir/TEST" and the next one "AU TEST".
    lines[kProjectLine] += bebProjectName(aktFileName);
    lines[kJobLine] += bebJobName(aktFileName);
    return lines;
}

void SchreibBEBKopf(TextFileWriter& out, const std::string& aktFileName, std::uint32_t iVersion) {
    // The loop keeps the returned vector alive until its last line is written.
    for (const std::string& line : bebHeaderLines(aktFileName, iVersion))
        out.writeLine(line);
}

} // namespace kal
