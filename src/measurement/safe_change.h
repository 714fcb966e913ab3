#pragma once
// Crash-safe changes of a measurement file: a change either completes or the file is put
// back exactly as it was.
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

// New bytes for a stretch of the file; as long as the bytes they replace.
struct BlockPatch {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Writes every patch in place. After a failure at any write, sync or rename the file is
// exactly as before; after success exactly as after. A patch reaching beyond the end of
// the file is refused before anything is written.
void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches);

} // namespace kal
