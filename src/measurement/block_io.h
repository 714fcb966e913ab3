// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Station blocks of the measurement file, version 2 (current) and version 1 (older).
#include "io/byte_file.h"
#include "measurement/records.h"

#include <cstdint>
#include <string>

namespace kal {

struct StationRead {
    std::uint32_t link = 0;    // the block's link word
    std::uint32_t version = 0; // the block's version word (version 2 only)
};

// Reads the version-2 station block at the file's position, field by field, into the
// zero-filled records. Targets are read when the count, taken as signed, is above 0; a
// count above 50 ends the read with a clear message before any target is read. On a short
// read the fields that were complete are stored and the read-past-end error is thrown.
StationRead readStationV2(ByteFile& f, TStandpunkt& ps, TZielpunkte& pz);

// Version-2 block bytes for the station and its first `targets` entries.
std::string encodeStationV2(std::uint32_t link, const TStandpunkt& ps, std::uint32_t version,
                            const TZielpunkte& pz, int targets);
// Writes the block at `start` with the link word set to the position after it + 1.
// Returns the offset just after the block.
std::uint64_t writeStationV2(ByteFile& f, std::uint64_t start, const TStandpunkt& ps,
                             std::uint32_t version, const TZielpunkte& pz, int targets);

// Version-1 pieces, read in sequence from the file position.
// Header start: link word, name, station code, target count (28 bytes).
void readHeadV1(ByteFile& f, TStandpunkt& ps);
// The rest of the version-1 station header (72 bytes) after readHeadV1.
void readHeadRestV1(ByteFile& f, TStandpunkt& ps);
// One version-1 target block (145 bytes); dEDMNR stays as it was.
void readTargetV1(ByteFile& f, TZielpunkt& t);

// The file's first block is in the version-1 layout: where version 2 has its version word,
// version 1 has the station code, never above kVersion1Limit.
bool startsWithVersion1Block(ByteFile& f);
// Refuses to read a version-1 file as version 2, saying how to convert it.
void refuseVersion1File(ByteFile& f);

// The message for a block announcing more than 50 targets.
std::string tooManyTargetsMessage(std::uint64_t offset, std::uint32_t count);

} // namespace kal
