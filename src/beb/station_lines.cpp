// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/station_lines.h"

#include "beb/record_code.h"
#include "computations/height_difference.h"
#include "text/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

namespace {

constexpr std::string_view kStationColumns =
    "CC Standpunkt         Code  Druck   Tag    Zeit   Bem.";
constexpr std::string_view kSunColumns = "CC RI-Zielp   RI-Sonne   TAG     MEZ";
constexpr std::string_view kTargetColumns =
    "CC Zielpunkt          Code        Hz          S     seitw.    dH          V        F     "
    "   T        E        R       TT  TF    Druck      EDMNR    MG     DI       Exz.  Bem.";

struct DateTexts {
    std::string day, month, year;
};

DateTexts dateTexts(const TStandpunkt& PS) {
    return {twoDigitPiece(PS.iTag, true), twoDigitPiece(PS.iMonat, true),
            twoDigitPiece(PS.iJahr, false)};
}

// "%2s%2s%2s".
void appendDate(std::string& b, const DateTexts& d) {
    for (const std::string* piece : {&d.day, &d.month, &d.year}) {
        if (piece->size() < 2) b.append(2 - piece->size(), ' ');
        b += *piece;
    }
}

// "%2s" of the device text: 15 characters whenever the number fits its 12 places.
void appendDeviceText(std::string& b, const TZielpunkt& t) {
    if (!anyDistance(t)) {
        b += "        0      ";
    } else if (t.lDI != 0) {
        appendFixed(b, t.dEDMNR, 12, 2);
        b += " DI";
    } else {
        b += "        0    MB";
    }
}

// The observation line after its record code: " %-16s %7u %10.4f ... %s".
void appendObservationText(std::string& b, const TStandpunkt& PS, const TZielpunkt& t, double pm) {
    b += ' ';
    appendPadRight(b, fieldText(t.sNr), 16);
    b += ' ';
    appendInt(b, t.iCode, 7);
    b += ' ';
    const struct {
        double value;
        int width, decimals;
    } columns[] = {{t.dHz0, 10, 4},  {t.dStrecke, 9, 3}, {t.dSeitw, 8, 3},
                   {t.dDH, 9, 3},    {t.dZD0, 10, 4},    {PS.dFernrohr, 8, 3},
                   {t.dTafel, 8, 3}, {PS.dEDM, 8, 3},    {t.dReflektor, 8, 3}};
    for (const auto& c : columns) {
        appendFixed(b, c.value, c.width, c.decimals);
        b += ' ';
    }
    appendFixed(b, PS.dTemperatur, 6, 1);
    b += " 0.0 ";
    appendFixed(b, pm, 8, 2);
    b += ' ';
    appendDeviceText(b, t);
    b += ' ';
    appendFixed(b, t.dDist, 9, 3);
    b += ' ';
    appendFixed(b, t.dExz, 8, 3);
    b += ' ';
    b += fieldText(t.sBem);
}

void writeSunLine(TextFileWriter& out, std::string_view code, double reference, double sun,
                  const DateTexts& date, double time) {
    std::string& b = out.buffer();
    b += code;
    appendFixed(b, reference, 10, 4);
    b += ' ';
    appendFixed(b, sun, 10, 4);
    b += ' ';
    appendDate(b, date);
    b += ' ';
    appendFixed(b, DezimalStunden(time), 10, 8);
    out.lineDone();
}

// Difference of the two faces, face II turned to face I.
double faceDifference(double hz1, double hz2) {
    double d = hz1 <= hz2 ? hz1 - (hz2 - 200) : hz1 - (hz2 + 200);
    // Readings of a damaged file may be too large for subtracting 400 to make progress.
    if (!std::isfinite(d)) return d;
    if (d >= 4.0e6) d = std::fmod(d, 400.0);
    while (d >= 400)
        d = d - 400;
    return d;
}

// The two readings of one face pair in `decimals` places, then what they give, in 4.
void appendFacePair(std::string& b, const std::array<const char*, 3>& labels, double face1,
                    double face2, int decimals, double comparison) {
    b += labels[0];
    appendFixed(b, face1, 9, decimals);
    b += labels[1];
    appendFixed(b, face2, 9, decimals);
    b += labels[2];
    appendFixed(b, comparison, 9, 4);
}

void writeFaceCheckLine(TextFileWriter& out, const TZielpunkt& t) {
    const bool directions = bothFaceDirections(t);
    const bool zeniths = bothFaceZeniths(t);
    if (!directions && !zeniths) return;
    std::string& b = out.buffer();
    b += "CC";
    if (directions)
        appendFacePair(b, {" HzI ", " HzII ", " HzI-HzII "}, t.dHz1, t.dHz2, 4,
                       faceDifference(t.dHz1, t.dHz2));
    if (zeniths)
        appendFacePair(b, {" VI ", " VII ", " i "}, t.dZD1, t.dZD2, 6, (t.dZD1 + t.dZD2 - 400) / 2);
    out.lineDone();
}

void writeStationLine(TextFileWriter& out, const TStandpunkt& PS, const DateTexts& date) {
    std::string& b = out.buffer();
    b += "SP ";
    appendPadRight(b, fieldText(PS.sNR), 16);
    b += ' ';
    appendInt(b, static_cast<std::int32_t>(PS.iCode), 5);
    b += ' ';
    appendFixed(b, PS.dLuftDruck, 6, 2);
    b += ' ';
    appendDate(b, date);
    b += ' ';
    appendFixed(b, PS.dZeit, 4, 2);
    b += ' ';
    b += fieldText(PS.sBem);
    out.lineDone();
}

// Air pressure at the middle of the line of sight from the distance meter to the reflector.
double midHeightPressure(const TStandpunkt& PS, const TZielpunkt& t) {
    const double p = PS.dLuftDruck;
    if (t.dDH == 0) return p;
    const double h = (t.dDH - PS.dEDM + t.dReflektor) / 2;
    return p - (h * p / 8019) / (1 + 0.00367 * PS.dTemperatur);
}

// The reference target of a sun-azimuth station, written once its pointings are done.
void writeAzimuthLine(TextFileWriter& out, const TStandpunkt& PS, TZielpunkte& PZ) {
    std::string_view code = BEBSatzkennung(PS, PZ, 1);
    const TZielpunkt& ref = PZ[0];
    std::string& b = out.buffer();
    b += 'A';
    if (!code.empty()) b += code.back();
    // Its pressure stays P or the reduced value even without a slope distance.
    appendObservationText(b, PS, ref, midHeightPressure(PS, ref));
    out.lineDone();
}

} // namespace

double DezimalStunden(double x) {
    const double a = std::fabs(x);
    double hours;
    if (a < 1e9) {
        // Read the digits to eight decimals from the rounded scaled value, so that 7.0100
        // (stored a hair below) still splits into 7 h 01 min 00 s. Digits beyond the eighth
        // stay in the seconds through the remainder.
        const double scaled = a * 1e8;
        const auto n = static_cast<std::uint64_t>(std::llround(scaled));
        const std::uint64_t wholeHours = n / 100000000;
        const double h = static_cast<double>(wholeHours);
        const double mm = static_cast<double>(n / 1000000 % 100);
        const double s =
            static_cast<double>(n % 1000000) / 1e4 + (scaled - static_cast<double>(n)) / 1e4;
        hours = h + mm / 60 + s / 3600;
    } else {
        // Not a clock time at all (damaged file); a plain split keeps it finite and quick.
        const double h = std::floor(a);
        const double m = (a - h) * 100;
        const double mm = std::floor(m);
        hours = h + mm / 60 + (m - mm) * 100 / 3600;
    }
    return std::signbit(x) ? -hours : hours;
}

void SchreibBEBStandpunkt(TextFileWriter& out, TStandpunkt& PS, TZielpunkte& PZ) {
    if (PS.dEDM == 0) PS.dEDM = PS.dFernrohr;
    const DateTexts date = dateTexts(PS);
    const bool sunStation = isSunAzimuthStation(PS);

    out.writeLine(kStationColumns);
    writeStationLine(out, PS, date);
    if (sunStation) out.writeLine(kSunColumns);
    out.writeLine(kTargetColumns);

    const int n = std::min(targetCount(PS.iZiele), kMaxZiele);
    for (int i = 1; i <= n; ++i) {
        const std::string_view code = BEBSatzkennung(PS, PZ, i);
        TZielpunkt& t = PZ[static_cast<std::size_t>(i - 1)];
        t.dDH = exportedHeightDifference(PS, t);

        if (!sunStation) {
            const double pm = t.dDist == 0 ? 0.0 : midHeightPressure(PS, t);
            std::string& b = out.buffer();
            b += code;
            appendObservationText(b, PS, t, pm);
            out.lineDone();
        } else {
            if (isSunCode(code) && i > 1) {
                if (t.dZD1 > 0) writeSunLine(out, code, PZ[0].dHz1, t.dHz1, date, t.dZD1);
                if (t.dZD2 > 0) writeSunLine(out, code, PZ[0].dHz2, t.dHz2, date, t.dZD2);
            }
            if (i == n) writeAzimuthLine(out, PS, PZ);
        }
        writeFaceCheckLine(out, t);
    }
    out.writeLine({});
}

} // namespace kal
