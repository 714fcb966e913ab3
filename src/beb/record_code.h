// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The two-letter BEB record code of a target, chosen from what was observed.
#include "measurement/records.h"

#include <string_view>

namespace kal {

// Record code of target i (1-based) of the working record: "RG", "RD", ..., "OL", "OR",
// "OO" or empty. A station with fewer than two targets has no usable direction, so the
// target's dHz0 is set to the no-direction marker first.
std::string_view BEBSatzkennung(const TStandpunkt& PS, TZielpunkte& PZ, int i);

// True for the sun codes OL, OR and OO.
bool isSunCode(std::string_view code);

} // namespace kal
