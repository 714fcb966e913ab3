// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// A byte-addressed file opened for one operation. Every call is checked and a failure throws
// KaloviraError; the destructor closes a file left open (and so releases its lock).
//
// A file opened for reading or a change is locked while it is open: readers share the file, a
// change has it to itself. A change of another program is waited for a few seconds, then
// refused. (Measurement files are opened as MeasurementFile, which also settles a journal.)
#include "io/error.h"
#include "io/file_stamp.h"
#include "io/system_calls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kal {

// The name of a file opened no longer names it; opening again finds the file now there.
class FileReplacedError : public KaloviraError {
  public:
    explicit FileReplacedError(const std::string& path);
};

enum class FileMode {
    Read,    // opened for reading only (a write-protected file can be read); shared lock
    Change,  // opened for reading and writing; exclusive lock; only regular files of one name
    Raw,     // opened for reading and writing, no lock, never through a link: journals
    Peek,    // opened for reading only, no lock: a glance that may see a change half made
    RawRead, // opened for reading only, no lock, never through a link: journals
};

class ByteFile {
  public:
    explicit ByteFile(const std::string& path, FileMode mode = FileMode::Read);
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }

    void seek(std::uint64_t pos) { pos_ = pos; }
    // Reads exactly n bytes at the position; a short read throws "Versuch hinter dem
    // Dateiende zu lesen" after the bytes that were there have been stored.
    void read(void* buf, std::size_t n);
    // Reads up to n bytes; returns how many were there.
    std::size_t readSome(void* buf, std::size_t n);
    void write(const void* buf, std::size_t n);
    void truncate(std::uint64_t newSize);
    void sync();
    void close();

    FileMode mode() const { return mode_; }
    // The file as it is now.
    FileStamp stamp() const;
    // Takes the lock of the given mode (Read shares, Change excludes), waiting a few seconds
    // for another program's lock before giving up with a message. The lock is kept only when
    // the name still names the open file; when another file took the name meanwhile (a
    // conversion renamed over it) it throws FileReplacedError.
    void lock(FileMode mode);
    // The file's absolute path with every link resolved, checked to name the open file.
    std::string realPath() const;
    // The file's owner.
    OwnerId ownerId() const { return facts().owner; }
    // The open file's own facts.
    FileFacts facts() const;
    // The file's name no longer names the open file (renamed over, removed).
    bool replacedUnderItsName() const;

  private:
    void open();
    // A failed system call on this file: its message, carrying the file's path.
    [[noreturn]] void fail(int errnoValue) const;
    void fill(std::uint64_t at);

    std::string path_;
    FileMode mode_;
    sys::FileHandle file_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    // Read-ahead window: bytes [bufStart_, bufStart_ + buf_.size()) of the file.
    std::vector<char> buf_;
    std::uint64_t bufStart_ = 0;
};

} // namespace kal
