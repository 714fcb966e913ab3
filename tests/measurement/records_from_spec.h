// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// In-memory records equal to a fixture station, for calling the writers.
#include "measurement/records.h"
#include "support/fixtures.h"

namespace kaltest {

// Copies field by field, so a field added to both TargetSpec and the record must be added here
// too, or saved blocks will differ from the fixture's bytes.
inline kal::TZielpunkt targetRecord(const TargetSpec& s) {
    kal::TZielpunkt t;
    kal::setFieldText(t.sNr, s.name);
    t.iCode = s.code;
    t.dTafel = s.tafel;
    t.dReflektor = s.reflektor;
    t.dHz0 = s.hz0;
    t.dHz1 = s.hz1;
    t.dHz2 = s.hz2;
    t.dStrecke = s.strecke;
    t.dSeitw = s.seitw;
    t.dDH = s.dh;
    t.dZD0 = s.zd0;
    t.dZD1 = s.zd1;
    t.dZD2 = s.zd2;
    t.dEDMNR = s.edmnr;
    t.dDist = s.dist;
    t.dExz = s.exz;
    t.lDI = s.lDI;
    kal::setFieldText(t.sBem, s.bem);
    return t;
}

inline void stationRecords(const StationSpec& s, kal::TStandpunkt& ps, kal::TZielpunkte& pz) {
    // Clears what the caller's record held before, so that fields the spec does not set cannot
    // carry over.
    ps = kal::TStandpunkt{};
    kal::setFieldText(ps.sNR, s.name);
    ps.iCode = s.code;
    // Taken from the list's real length, not from the spec's own count, which tests may set
    // wrongly on purpose.
    ps.iZiele = static_cast<std::uint32_t>(s.targets.size());
    ps.dLuftDruck = s.druck;
    ps.dTemperatur = s.temp;
    ps.dFernrohr = s.fernrohr;
    ps.dEDM = s.edm;
    kal::setFieldText(ps.sBem, s.bem);
    ps.iTag = s.tag;
    ps.iMonat = s.monat;
    ps.iJahr = s.jahr;
    ps.dZeit = s.zeit;
    pz.fill(kal::TZielpunkt{});
    // There is no bounds check: the spec must not have more targets than `pz` has places.
    for (std::size_t i = 0; i < s.targets.size(); ++i)
        pz[i] = targetRecord(s.targets[i]);
}

} // namespace kaltest
