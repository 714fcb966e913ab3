// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/station_delete.h"

#include "io/error.h"
#include "measurement/block_chain.h"
#include "measurement/measurement_file.h"
#include "measurement/safe_change.h"

#include <algorithm>

namespace kal {

// Deletes one block by closing the gap from behind: with blocks at 0, 104 and 361, deleting the
// one at 104 (257 bytes) moves the last to 104. View, chain and offset are checked before the
// journaled move and cut.
void DeleteStandpunkt(const std::string& path, std::uint32_t istart, FileView* view) {
    MeasurementFile f(path, FileMode::Change);
    checkView(f, view);
    const BlockChain chain = walkCheckedChain(f);
    const std::ptrdiff_t at = chain.find(istart);
    if (at < 0) refuseNotABlock(istart);
    const auto i = static_cast<std::size_t>(at);
    const std::uint32_t length = chain.length(i);
    const std::uint64_t size = f.size();
    ChangePlan plan;
    // Everything from istart on is moved over or cut off, so all of it is saved.
    plan.keep = {{istart, size - istart}};
    plan.minSize = plan.newSize = size - length;
    plan.maxSize = size;
    plan.move = BlockMove{istart, length}; // the blocks after it take its place
    changeSafely(f, plan, [&] {
        moveBlocksDown(f, chain, i + 1, length);
        f.truncate(size - length);
    });
    updateView(f, view);
    f.close();
}

} // namespace kal
