// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/station_write.h"

#include "io/error.h"
#include "measurement/block_chain.h"
#include "measurement/block_io.h"
#include "measurement/le_codec.h"
#include "measurement/measurement_file.h"
#include "measurement/safe_change.h"
#include "measurement/station_index.h"

#include <algorithm>

namespace kal {

// Replaces a station block either where it lies or by removing it and appending the new one. The
// link word at `start` gives the old length; if that equals the new length, only this block is
// journaled and rewritten. Otherwise the whole chain is checked, the later blocks move down, the
// file is cut and the station is written at the new end. Both ways run through changeSafely and
// refresh the view afterwards.
WrittenPlace writeStationBlock(const std::string& path, std::uint32_t start, TStandpunkt ps,
                               const TZielpunkte& pz, int targets, std::uint32_t version,
                               FileView* view) {
    if (targets < 0 || targets > kMaxZiele)
        throw KaloviraError("Ein Standpunkt kann höchstens 50 Zielpunkte haben; " +
                            std::to_string(targets) + " sind zu viele");
    // The count in the header must agree with the targets written, since block lengths are derived
    // from it.
    ps.iZiele = static_cast<std::uint32_t>(targets);
    const std::uint32_t newLength = blockLengthV2(ps.iZiele);

    MeasurementFile f(path, FileMode::Change);
    checkView(f, view);
    const std::uint64_t size = f.size();

    // Same length as the block in the file: rewrite it where it lies.
    unsigned char w[4];
    f.seek(start);
    f.read(w, sizeof w);
    const std::uint32_t link = le::u32(w);
    const std::uint64_t next = static_cast<std::uint32_t>(link - 1u);
    // A block at 104 with link 362 gives next = 361 and length 257, which fits exactly one target.
    if (next > start && next <= size && next - start == newLength) {
        const std::string block = encodeStationV2(link, ps, version, pz, targets);
        ChangePlan plan;
        plan.keep = {{start, newLength}};
        plan.minSize = plan.maxSize = plan.newSize = size;
        const std::vector<BlockPatch> writes{{start, block}};
        planWrites(plan, writes);
        changeSafely(f, plan, [&] {
            f.seek(start);
            f.write(block.data(), block.size());
        });
        updateView(f, view);
        f.close();
        return {start, false, 0};
    }

    // Another length: remove the old block, the station goes to the end of the file.
    const BlockChain chain = walkCheckedChain(f);
    const std::ptrdiff_t at = chain.find(start);
    if (at < 0) refuseNotABlock(start);
    const auto i = static_cast<std::size_t>(at);
    const std::uint32_t oldLength = chain.length(i);
    // Where the file ends once the old block is gone: size 618 less 257 gives 361. With two
    // targets (410 bytes) the new link is 361 + 410 + 1 = 772, and this must still fit in 32 bits.
    const std::uint64_t newStart = size - oldLength;
    if (newStart + newLength + 1 > 0xFFFFFFFFull) refuseFileTooLarge();
    const std::string block = encodeStationV2(static_cast<std::uint32_t>(newStart + newLength + 1),
                                              ps, version, pz, targets);
    // Afterwards the old block's place holds the next block, or the station itself.
    ChangePlan plan;
    plan.keep = {{start, size - start}};
    plan.minSize = newStart;
    plan.newSize = newStart + newLength;
    // The file is largest either before the cut or after the append, depending on which block is
    // longer.
    plan.maxSize = std::max(size, plan.newSize);
    plan.move = BlockMove{start, oldLength};
    const std::vector<BlockPatch> writes{{newStart, block}};
    planWrites(plan, writes);
    changeSafely(f, plan, [&] {
        // Moving comes before the cut, because the truncated tail still holds bytes of the blocks
        // being moved.
        moveBlocksDown(f, chain, i + 1, oldLength);
        f.truncate(newStart);
        f.seek(newStart);
        f.write(block.data(), block.size());
    });
    updateView(f, view);
    f.close();
    return {static_cast<std::uint32_t>(newStart), true, oldLength};
}

} // namespace kal
