#pragma once
// Block changes of the measurement file applied as one step.
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

struct BlockPatch {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Writes every patch at its offset; all or nothing.
void applyBlockPatches(const std::string& path, const std::vector<BlockPatch>& patches);

} // namespace kal
