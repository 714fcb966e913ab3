// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The next station block of a file with the face means formed, as every export reads it.
#include "computations/face_means.h"
#include "measurement/block_io.h"

namespace kal {

inline StationRead readStationWithMeans(ByteFile& f, TStandpunkt& ps, TZielpunkte& pz) {
    const StationRead read = readStationV2(f, ps, pz);
    faceMeans(ps, pz);
    return read;
}

} // namespace kal
