// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A file created for writing from start to end, through a buffer; every call is checked and
// asks the fault hook, a failure throws KaloviraError. It is made new: a file or link already at
// the name is never opened through (EEXIST). The destructor closes a file left open without
// flushing: a file abandoned on a failure is not completed.
#include "io/system_calls.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

class NewFile {
  public:
    // `mode`: permission bits of the new file (the umask applies; see sys::OpenRequest for
    // Windows).
    explicit NewFile(const std::string& path, unsigned mode = 0666);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& path() const { return path_; }
    // Bytes written so far, buffered ones included.
    std::uint64_t size() const { return written_ + buffer_.size(); }

    void write(std::string_view bytes);
    void flush();
    // Flushes and makes the contents durable.
    void sync();
    void close();
    // Sets the permission bits exactly (no umask).
    void setPermissions(unsigned mode);
    // Device and inode of the new file.
    std::uint64_t device() const;
    std::uint64_t inode() const;

  private:
    void writeAll(std::string_view bytes);
    static constexpr std::size_t kFlushAt = 1 << 20;
    std::string path_;
    sys::FileHandle file_;
    std::uint64_t written_ = 0;
    std::string buffer_;
};

// Rewrites an existing regular file in place, never through a link at its name: for the one
// case where no file may be created beside it (a settings file in a folder the user may not
// write). Readers may see it half-written; use only for a few bytes.
void rewriteInPlace(const std::string& path, std::string_view bytes);

} // namespace kal
