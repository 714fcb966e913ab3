#pragma once
// Measurement data check: repeated occupations of a station compared target by target
// against the four limits.
#include "computations/limits.h"
#include "measurement/byte_file.h"
#include "measurement/index_list.h"
#include "measurement/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kal {

// The check's station reader: the block at `offset`, with dDH derived from the slope
// distance (and the mean zenith distance as stored) where there is one, then the face means.
void LiesPruefblock(ByteFile& f, std::uint32_t offset, TStandpunkt& ps, TZielpunkte& pz);

// The result lines (Windows-1252 bytes, names byte for byte) for every pair of index entries
// with equal station names, in the index's current order: pair (i, j) before (i, j+1), all
// pairs of entry i before those of entry i+1. Only blocks whose name occurs more than once
// in the index are read, each once; memory grows with the largest group of equal names.
// `progress` gets (blocks read, blocks to read) before the first group and after each. With an
// empty index nothing is opened and no line results.
std::vector<std::string>
CheckDoppelmessungen(const std::string& path, const IndexList& stationIndex, const Limits& limits,
                     const std::function<void(int done, int total)>& progress = {});

} // namespace kal
