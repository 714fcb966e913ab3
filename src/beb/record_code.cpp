// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "beb/record_code.h"

namespace kal {

namespace {

// Each row states all its conditions; negative distances or zenith distances meet only the
// conditions they literally satisfy, so most rows reject them.
std::string_view codeFromObservations(const TZielpunkt& t) {
    const bool dir = directionObserved(t.dHz0);
    const bool noDir = t.dHz0 < 0;
    const double di = t.dDist, s = t.dStrecke, zd = t.dZD0;
    // The first matching row wins. A horizontal distance is enough here: slope 0, horizontal 25.3
    // and zenith 100 with a direction give RG, without one SZ.
    if ((di > 0 || (di <= 0 && s > 0)) && zd > 0 && dir) return "RG";
    if (di > 0 && zd == 0 && dir) return "RD";
    if (di == 0 && s == 0 && zd > 0 && dir) return "RZ";
    if (di == 0 && s == 0 && zd == 0 && dir) return "RI";
    if (di > 0 && zd > 0 && noDir) return "DZ";
    if (di > 0 && zd == 0 && noDir) return "DD";
    if (di == 0 && s > 0 && zd > 0 && noDir) return "SZ";
    if (di == 0 && s > 0 && zd == 0 && dir) return "RS";
    if (di == 0 && s > 0 && zd == 0 && noDir) return "SS";
    if (di == 0 && s == 0 && zd > 0 && noDir) return t.dDH == 0 ? "ZZ" : "HZ";
    // Reached, for example, when distances and zenith are 0 and there is no direction.
    return "";
}

bool hasChar(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

} // namespace

bool isSunCode(std::string_view code) {
    return code == "OL" || code == "OR" || code == "OO";
}

std::string_view BEBSatzkennung(const TStandpunkt& PS, TZielpunkte& PZ, int i) {
    // i must be at least 1, as 0 would wrap to a huge index.
    TZielpunkt& t = PZ[static_cast<std::size_t>(i - 1)];
    // Comes before the choice of code, which reads dHz0; the change stays in the record for the
    // line written afterwards.
    if (targetCount(PS.iZiele) < 2) t.dHz0 = kNoDirection;
    std::string_view code = codeFromObservations(t);
    if (isBebSunPointing(t)) {
        std::string_view name = fieldText(t.sNr);
        // L is tested first, so a name with both letters, such as "SOLAR", gives OL.
        code = hasChar(name, 'L') ? "OL" : hasChar(name, 'R') ? "OR" : "OO";
    }
    return code;
}

} // namespace kal
