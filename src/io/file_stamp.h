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

namespace kal {

// What the file system says of a file itself (not through a link at its name).
struct FileFacts {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t links = 0;  // names of the file
    std::uint32_t owner = 0;  // user id
    unsigned permissions = 0; // the 12 mode bits
    bool regular = false;
    bool symlink = false;
    bool othersMayWrite() const { return (permissions & 022) != 0; }
};

} // namespace kal
