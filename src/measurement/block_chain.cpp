// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "measurement/block_chain.h"

#include "io/byte_file.h"
#include "io/error.h"
#include "measurement/le_codec.h"
#include "measurement/records.h"
#include "measurement/station_index.h"

#include <algorithm>

namespace kal {

namespace {

// Turns the link words of a measurement file into a list of block starts and uses that list to
// move blocks towards the start of the file. walkCheckedChain() only reads, and moveBlocksDown()
// relies on the order and lengths it has checked. The refusals all say that the file was not
// changed, so they belong before the first write of a change.
constexpr const char* kUnchanged = " – die Datei wurde nicht geändert";
constexpr std::uint64_t kMovePiece = 1 << 20;

[[noreturn]] void refuseDamaged(const std::string& why, std::uint64_t offset,
                                const std::string& file) {
    throwDamaged(why + kUnchanged, offset, file);
}

} // namespace

std::ptrdiff_t BlockChain::find(std::uint32_t offset) const {
    // The binary search needs `starts` in ascending order, which walkCheckedChain() ensures by
    // accepting only links that lead forward.
    auto it = std::lower_bound(starts.begin(), starts.end(), offset);
    if (it == starts.end() || *it != offset) return -1;
    return it - starts.begin();
}

void refuseNotABlock(std::uint64_t offset) {
    throw KaloviraError("Bei Offset " + std::to_string(offset) + " beginnt kein Standpunktblock" +
                            kUnchanged,
                        ErrorKind::Refused, 0, static_cast<std::int64_t>(offset));
}

void refuseFileTooLarge() {
    throw KaloviraError(
        std::string("Die Messdatei würde größer als 4 GB und ließe sich nicht mehr verketten") +
        kUnchanged);
}

BlockChain walkCheckedChain(ByteFile& f) {
    BlockChain chain;
    chain.end = f.size();
    std::uint64_t offset = 0;
    while (offset < chain.end) {
        if (chain.end - offset < kStationHeaderV2)
            refuseDamaged("Beschädigte Messdatei: der Standpunktblock bei Offset " +
                              std::to_string(offset) + " ist abgeschnitten",
                          offset, f.path());
        unsigned char w[4];
        f.seek(offset);
        f.read(w, sizeof w);
        const std::uint32_t link = le::u32(w);
        // A link word holds the next block's start plus one: an empty block at offset 0 ends at
        // 104 and has link 105. Link 0 wraps to 4294967295, which lies beyond the end of any
        // smaller file.
        const std::uint64_t next = static_cast<std::uint32_t>(link - 1u);
        // The lower bound makes every step advance, so the loop ends; the upper bound makes it end
        // exactly at chain.end.
        if (next < offset + kStationHeaderV2 || next > chain.end)
            refuseDamaged(brokenChainMessage(offset, link), offset, f.path());
        if (next - offset > kMaxBlockV2)
            refuseDamaged("Beschädigte Verkettung: der Standpunktblock bei Offset " +
                              std::to_string(offset) + " wäre laut Verkettungswort " +
                              std::to_string(link) + " " + std::to_string(next - offset) +
                              " Bytes lang, höchstens " + std::to_string(kMaxBlockV2) +
                              " sind möglich",
                          offset, f.path());
        chain.starts.push_back(static_cast<std::uint32_t>(offset));
        offset = next;
    }
    return chain;
}

// `by` must not exceed starts[first], and the `by` bytes before that block are overwritten. The
// file keeps its length and `chain` its old offsets.
void moveBlocksDown(ByteFile& f, const BlockChain& chain, std::size_t first, std::uint32_t by) {
    std::string piece;
    std::size_t i = first;
    while (i < chain.starts.size()) {
        // Whole blocks up to about a megabyte, read before anything of them is written.
        const std::uint64_t from = chain.starts[i];
        std::size_t j = i;
        std::uint64_t to = from;
        // The first block is taken in any case, and the block that reaches the limit still belongs
        // to the piece.
        while (j < chain.starts.size() && (j == i || to - from < kMovePiece))
            to += chain.length(j++);
        piece.resize(static_cast<std::size_t>(to - from));
        f.seek(from);
        f.read(piece.data(), piece.size());
        for (std::size_t k = i; k < j; ++k) {
            auto* p = reinterpret_cast<unsigned char*>(piece.data() + (chain.starts[k] - from));
            // With `by` 410, the block at 410 with link 821 moves to 0 and gets link 411.
            le::putU32(p, le::u32(p) - by);
        }
        // Going from front to back, a write covers only the gap, blocks already moved and the
        // piece just read, not blocks still to be read.
        f.seek(from - by);
        f.write(piece.data(), piece.size());
        i = j;
    }
}

} // namespace kal
