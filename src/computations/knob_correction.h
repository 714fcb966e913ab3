// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Board height correction for a spherical knob target: the knob radius from the triangles of
// mutually observing stations, and the board heights that follow from it.
#include "measurement/index_list.h"
#include "measurement/safe_change.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

// The blocks a correction rewrote, as they were before, for taking it back. When they come to
// more than `limit` bytes none are kept and `complete` is false.
struct ReplacedBlocks {
    std::uint64_t limit = ~std::uint64_t{0};
    std::vector<BlockPatch> blocks;
    bool complete = true;
};

// Runs the correction for the knob target PNR (Windows-1252 bytes) over the stations of the
// index, in its current order. `confirm` gets the complete listing (Windows-1252 lines) and
// answers "Tafelhöhenkorrektur anbringen"; on true the board heights are written and the
// section is appended to the protocol file (the path with "KNH" in place of its last three
// characters) in one crash-safe step. `view`, when given, is what the caller's index was built
// from: a file changed since is refused; afterwards it describes the changed file. Returns the
// listing. A triangle that cannot be solved throws "Gleitkommadivision durch Null" before confirm
// is called or anything is written. `replaced`, when given, gets the blocks as they were before
// they were written, read under the change's lock.
std::vector<std::string>
Knopftafelhoehe(const std::string& path, const IndexList& stationIndex, const std::string& PNR,
                std::uint32_t iVersion,
                const std::function<bool(const std::vector<std::string>&)>& confirm,
                FileView* view = nullptr, ReplacedBlocks* replaced = nullptr);

} // namespace kal
