// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// What identifies a file's contents as a reader saw them: the file (device and inode), its
// size and the times of its last change. Any write by any program changes the times.
#include <cstdint>
#include <string>

namespace kal {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// Who owns a file: the user id on POSIX, the owner's SID as text ("S-1-5-21-…") on Windows.
#ifdef _WIN32
using OwnerId = std::string;
#else
using OwnerId = std::uint32_t;
#endif

// What the file system says of a file itself (not through a link at its name).
struct FileFacts {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t links = 0; // names of the file
    OwnerId owner{};
    // The 12 mode bits. On Windows: read for everyone, the owner's write bit unless the file is
    // read-only, and the group's and others' write bits when its access list lets anyone but
    // its owner, the user, the system and the administrators write to it.
    unsigned permissions = 0;
    bool regular = false;
    bool directory = false;
    bool symlink = false; // on Windows: any reparse point
    bool othersMayWrite() const { return (permissions & 022) != 0; }
};

} // namespace kal
