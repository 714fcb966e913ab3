// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/station_index.h"

#include "io/error.h"
#include "measurement/block_io.h"
#include "measurement/le_codec.h"
#include "measurement/measurement_file.h"
#include "measurement/records.h"

#include <cstring>

namespace kal {

std::string brokenChainMessage(std::uint64_t offset, std::uint32_t link) {
    return "Beschädigte Verkettung: der Standpunktblock bei Offset " + std::to_string(offset) +
           " verweist mit " + std::to_string(link) + " nicht auf einen folgenden Block";
}

namespace {

// The walk: the first block is read without a test; the next one starts at link - 1
// (unsigned, so 0 ends it) and the walk goes on while that is below the file size. A link
// that does not lead past this block's header would repeat blocks forever; it is refused.
template <typename Visit> void walk(ByteFile& f, IndexList& index, Visit visit) {
    std::uint32_t offset = 0;
    while (true) {
        f.seek(offset);
        std::uint32_t link = visit(f, offset);
        std::uint32_t next = link - 1u;
        if (next >= f.size()) break;
        if (next < static_cast<std::uint64_t>(offset) + kStationHeaderV2) {
            index.select(-1);
            throwDamaged(brokenChainMessage(offset, link), offset, f.path());
        }
        offset = next;
    }
}

template <typename Visit>
void build(const std::string& path, IndexList& index, FileStamp* seen, Visit visit) {
    index.clear();
    // A sorted list is filled in file order and sorted once: the same order as inserting each
    // entry at its place (equal names keep their file order), without moving entries around.
    const bool sorted = index.sorted();
    index.setSorted(false);
    try {
        MeasurementFile f(path);
        if (seen) *seen = f.stamp();
        refuseVersion1File(f);
        walk(f, index, visit);
        f.close();
    } catch (...) {
        index.setSorted(sorted);
        index.select(-1);
        throw;
    }
    index.setSorted(sorted);
    index.select(index.empty() ? -1 : 0);
}

} // namespace

void BuildPIndex(const std::string& path, IndexList& index, FileStamp* seen) {
    build(path, index, seen, [&](ByteFile& f, std::uint32_t offset) {
        unsigned char head[20];
        f.read(head, sizeof head);
        Name16 name;
        std::memcpy(name.data(), head + 4, 16);
        index.add({std::string(fieldText(name)), offset});
        return le::u32(head);
    });
}

void BuildZPIndex(const std::string& path, IndexList& index, const WalkProgress& progress,
                  FileStamp* seen) {
    TStandpunkt ps;
    TZielpunkte pz;
    unsigned blocks = 0;
    build(path, index, seen, [&](ByteFile& f, std::uint32_t offset) {
        if (progress && ++blocks % 512 == 0) progress(offset, f.size());
        StationRead r = readStationV2(f, ps, pz);
        for (int i = 0; i < targetCount(ps.iZiele); ++i)
            index.add({std::string(fieldText(pz[static_cast<std::size_t>(i)].sNr)), offset});
        return r.link;
    });
}

} // namespace kal
