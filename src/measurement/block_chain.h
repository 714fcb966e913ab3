// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// The chain of station blocks as the link words give it, checked before blocks are moved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

class ByteFile;

struct BlockChain {
    std::vector<std::uint32_t> starts; // block offsets in file order
    std::uint64_t end = 0;             // file size; the last block ends here

    // Position of the block starting at `offset` in `starts`, or -1.
    std::ptrdiff_t find(std::uint32_t offset) const;
    std::uint32_t length(std::size_t i) const {
        std::uint64_t next = i + 1 < starts.size() ? starts[i + 1] : end;
        return static_cast<std::uint32_t>(next - starts[i]);
    }
};

// Walks from offset 0 along the link words to the end of the file. Every link word must
// lead forward past a whole station header, stay within the file and give a block of at
// most 7754 bytes, and the last one must end exactly at the end of the file; otherwise the
// walk stops with a message that says nothing was changed. An empty file gives no blocks.
BlockChain walkCheckedChain(ByteFile& f);

// Moves the blocks from chain.starts[first] to the end of the file `by` bytes towards its
// start, each link word lowered by `by`; several blocks are moved per write.
void moveBlocksDown(ByteFile& f, const BlockChain& chain, std::size_t first, std::uint32_t by);

// Refusals that leave the file unchanged: no block starts at the offset the caller holds (its
// index is out of date), and a change that would make the file too large to link.
[[noreturn]] void refuseNotABlock(std::uint64_t offset);
[[noreturn]] void refuseFileTooLarge();

} // namespace kal
