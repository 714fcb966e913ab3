// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Writing one station block back into the measurement file.
#include "measurement/records.h"
#include "measurement/safe_change.h"

#include <cstdint>
#include <string>

namespace kal {

struct WrittenPlace {
    std::uint32_t start = 0;         // block offset of the station now
    bool moved = false;              // the block went to the end of the file
    std::uint32_t removedLength = 0; // when moved: the old block's length, by which the
                                     // blocks behind its old place moved towards the start
};

// Writes the station and its first `targets` targets (0 to 50; iZiele is set to it) as
// the block at `start`, with the version word `version`. When the block keeps its length
// it is rewritten where it lies; otherwise the old block is removed and the station is
// written at the end of the file. Crash-safe: on a failure the file stays exactly as it
// was. A damaged chain is refused before anything changes, and so is a file that no longer
// is what `view` describes.
WrittenPlace writeStationBlock(const std::string& path, std::uint32_t start, TStandpunkt ps,
                               const TZielpunkte& pz, int targets, std::uint32_t version,
                               FileView* view = nullptr);

} // namespace kal
