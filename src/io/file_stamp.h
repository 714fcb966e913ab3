#pragma once
// What identifies a file's contents as a reader saw them: the file (device and inode), its
// size and the times of its last change. Any write by any program changes the times.
#include <cstdint>

namespace kal {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

} // namespace kal
