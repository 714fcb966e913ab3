// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Measurement data check: repeated occupations of a station compared target by target
// against the four limits.
#include "computations/limits.h"
#include "io/byte_file.h"
#include "measurement/index_list.h"
#include "measurement/records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

// The check's station reader: the block at `offset`, with dDH derived from the slope
// distance (and the mean zenith distance as stored) where there is one, then the face means.
void LiesPruefblock(ByteFile& f, std::uint32_t offset, TStandpunkt& ps, TZielpunkte& pz);

// Gets each result line (Windows-1252 bytes) as soon as it is found; the reference is valid
// only during the call.
using CheckSink = std::function<void(const std::string& line)>;
// Gets (pairs compared, pairs to compare) before the first pair and after each; returning
// false ends the check there.
using CheckProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Compact blocks held at most during one check; blocks beyond it are read again when needed.
inline constexpr std::size_t kCheckHeldBytes = std::size_t{32} << 20;

// Hands the result lines (names byte for byte) for every pair of index entries with equal
// station names to `sink`, in the index's current order: pair (i, j) before (i, j+1), all
// pairs of entry i before those of entry i+1. Only blocks whose name occurs more than once in
// the index are read. Memory does not grow with the number of lines: at most `heldBytes` of
// blocks are kept, the rest is read anew for each pair. Returns false when `progress` stopped
// the check. With an empty index nothing is opened and no line results.
bool CheckDoppelmessungen(const std::string& path, const IndexList& stationIndex,
                          const Limits& limits, const CheckSink& sink,
                          const CheckProgress& progress = {},
                          std::size_t heldBytes = kCheckHeldBytes);

// The same, collecting the lines: for small files.
std::vector<std::string> CheckDoppelmessungen(const std::string& path,
                                              const IndexList& stationIndex, const Limits& limits);

} // namespace kal
