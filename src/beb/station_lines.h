// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The BEB lines of one station: column comments, SP line, observation lines, face check
// lines, the sun and azimuth lines of a sun-azimuth station, and the closing empty line.
#include "io/text_file_writer.h"
#include "measurement/records.h"

namespace kal {

// Writes the station held in the working record (face means already formed). Leaves in
// the record: dEDM = dFernrohr when it was 0, dDH recomputed where a slope distance and a
// zenith distance exist, and the no-direction marker of a one-target station.
void SchreibBEBStandpunkt(TextFileWriter& out, TStandpunkt& PS, TZielpunkte& PZ);

// A clock time h.mmss (seconds may carry a fraction in further decimals) in decimal hours,
// with the sign of x. Split on the decimal digits, so 7.0100 is 7 h 01 min.
double DezimalStunden(double x);

} // namespace kal
