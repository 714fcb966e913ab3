// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// When a target's height difference comes from its slope and zenith distances rather than
// from the stored field. The BEB export writes the derived value; the coordinates and the Gama
// export use the same, and the display completes a missing one by the same test.
#include "computations/geodesy.h"
#include "measurement/records.h"

namespace kal {

// A slope distance and a mean zenith distance (face means formed): they give the height
// difference, whatever is stored.
inline bool heightDifferenceDerived(const TZielpunkt& t) {
    return t.dDist > 0 && t.dZD0 > 0;
}

// The height difference station mark to target mark as the BEB export writes it: derived where
// the slope and zenith distances give it, else the stored one (0: none).
inline double exportedHeightDifference(const TStandpunkt& ps, const TZielpunkt& t) {
    return heightDifferenceDerived(t)
               ? derivedHeightDifference(t.dZD0, t.dDist, ps.dFernrohr, t.dTafel)
               : t.dDH;
}

} // namespace kal
