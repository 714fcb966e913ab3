// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The instrument errors of one set-up that its targets read in both faces show: the index
// error of the zenith distances and the collimation of the directions. A reading taken in one
// face only is corrected by them, as the face mean would have been.
#include "measurement/records.h"

#include <optional>

namespace kal {

struct FaceCorrections {
    // (V I + V II - 400) / 2, gon: face I reads this much too high, face II too low.
    std::optional<double> indexError;
    // Half of Hz I - (Hz II -+ 200), gon: face I reads this much right of the mean.
    std::optional<double> collimation;
    // Directions read in face I only and in face II only both occur: without a collimation
    // they disagree by it.
    bool mixedSingleFaces = false;
};

// The median over the targets with both readings (sun pointings left out), so that one badly
// pointed target does not carry the others; none where no target has both.
FaceCorrections faceCorrections(const TStandpunkt& ps, const TZielpunkte& pz);

// The direction of a target as face I reads it, gon in [0, 400): the face mean, or a single
// face reading corrected by the collimation where it is known. NaN where none was read.
// `corrected` tells whether a single face reading could be corrected.
double faceOneDirection(const TZielpunkt& t, const FaceCorrections& c, bool& corrected);

// The zenith distance as the face mean gives it, gon: a single face reading corrected by the
// index error where it is known. 0 where none was read.
double meanZenith(const TZielpunkt& t, const FaceCorrections& c, bool& corrected);

} // namespace kal
