// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Single-byte text files with CR LF line ends, written through a buffer; every call checked.
// A created file is a DocumentFile: complete under its name only after close(). An appended
// file is only ever a regular file with one name, never reached through a link.
#include "io/document_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace kal {

class TextFileWriter {
  public:
    enum class Mode { Create, Append };
    TextFileWriter(const std::string& path, Mode mode);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    const std::string& path() const { return path_; }
    // Appends the bytes and CR LF.
    void writeLine(std::string_view bytes);
    // Direct access to the pending buffer for hot paths: append bytes, then call lineDone().
    std::string& buffer() { return buffer_; }
    void lineDone() {
        buffer_ += "\r\n";
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush();
    // Flushes and makes the contents durable (appended files).
    void sync();
    // Flushes and closes; a created file is then complete under its name.
    void close();
    // A created file: what was written goes under `otherPath`; its own name stays as it was.
    void closeAs(const std::string& otherPath);
    // Closes without writing what is still buffered; a created file is removed.
    void discard();

  private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    std::string path_;
    std::optional<DocumentFile> document_;
    sys::FileHandle appended_;
    std::string buffer_;
};

// Opens `path` for appending (creating it when missing), only when it is a regular file with
// one name and no link at its name; otherwise refused with a message naming it.
sys::FileHandle openForAppend(const std::string& path);

} // namespace kal
