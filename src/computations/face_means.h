// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
#include "measurement/records.h"

namespace kal {

// Brings a direction into [0, 400) gon. Non-finite values are left as they are.
void NormiereGon(double& value);
// Mean directions dHz0 of targets 1..iZiele from both faces.
void Richtungsmittel(const TStandpunkt& ps, TZielpunkte& pz);
// Mean zenith distances dZD0 of targets 1..iZiele from both faces.
void ZenitdistanzMittel(const TStandpunkt& ps, TZielpunkte& pz);
// Both, in the order every reader uses.
inline void faceMeans(const TStandpunkt& ps, TZielpunkte& pz) {
    Richtungsmittel(ps, pz);
    ZenitdistanzMittel(ps, pz);
}

} // namespace kal
