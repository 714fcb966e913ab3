// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/new_file.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <cerrno>

namespace kal {

// Creates files and fills them through a memory buffer, or rewrites an existing one in place. In
// NewFile, write collects small pieces, flush hands them to writeAll, and written_ counts what has
// gone to the file. sync and close flush first, so the tail of the data reaches the file only
// through flush, sync or close, not through the destructor.
NewFile::NewFile(const std::string& path, unsigned mode) : path_(path) {
    // A path handed on as a C string would end at an embedded NUL and name a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        throw KaloviraError(msg::InvalidFileName);
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    sys::OpenRequest request;
    request.access = sys::Access::Write;
    request.creation = sys::Creation::New;
    request.permissions = mode;
    if (const int e = sys::openFile(path, request, file_)) throwIoError(e);
}

NewFile::~NewFile() {
    sys::closeFile(file_);
}

void NewFile::write(std::string_view bytes) {
    // The sum must stay below 1048576 bytes; a piece that brings it to exactly that flushes the
    // buffer first.
    if (buffer_.size() + bytes.size() < kFlushAt) {
        buffer_.append(bytes);
        return;
    }
    // Older bytes go out first to keep the order. A piece of 1 MiB or more then skips the buffer.
    flush();
    if (bytes.size() < kFlushAt)
        buffer_.append(bytes);
    else
        writeAll(bytes);
}

void NewFile::flush() {
    writeAll(buffer_);
    buffer_.clear();
}

void NewFile::writeAll(std::string_view bytes) {
    std::size_t done = 0;
    writeFully(file_, bytes, done);
    written_ += done;
}

void NewFile::sync() {
    flush();
    syncDescriptor(file_);
}

void NewFile::close() {
    if (!file_.isOpen()) return;
    flush();
    closeDescriptor(file_);
}

void NewFile::setPermissions(unsigned mode) {
    if (const int e = sys::setFilePermissions(file_, mode)) throwIoError(e);
}

std::uint64_t NewFile::device() const {
    FileFacts f;
    if (const int e = sys::factsOfFile(file_, f)) throwIoError(e);
    return f.device;
}

std::uint64_t NewFile::inode() const {
    FileFacts f;
    if (const int e = sys::factsOfFile(file_, f)) throwIoError(e);
    return f.inode;
}

void rewriteInPlace(const std::string& path, std::string_view bytes) {
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    sys::FileHandle file;
    sys::OpenRequest request;
    request.access = sys::Access::Write;
    request.noFollow = true;
    if (const int e = sys::openFile(path, request, file)) throwIoError(e);
    FileFacts f;
    // Looks at the opened file, not at the path, so the thing checked is the thing written; it
    // must come before the resize, which discards the contents.
    if (sys::factsOfFile(file, f) != 0 || !f.regular) {
        sys::closeFile(file);
        throw KaloviraError(msg::AccessDenied, ErrorKind::InputOutput, EACCES);
    }
    try {
        if (int e = injectedFault(FileOp::Truncate)) throwIoError(e);
        if (const int e = sys::resizeFile(file, 0)) throwIoError(e);
        std::size_t done = 0;
        writeFully(file, bytes, done);
        syncDescriptor(file);
    } catch (...) {
        // The result of this close is dropped so that the original failure is the one rethrown.
        sys::closeFile(file);
        throw;
    }
    closeDescriptor(file);
}

} // namespace kal
