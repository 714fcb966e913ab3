// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/text_file_writer.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <cerrno>

namespace kal {

// Collects text in buffer_ and passes it on in large pieces, either to a new document or to the
// end of an existing file. The constructor fills document_ or appended_ according to the mode, and
// the other methods choose their branch by which of the two is in use. Lines reach the target
// through flush(), so a write error may surface only some lines later or in close().
sys::FileHandle openForAppend(const std::string& path) {
    if (path.empty()) throw KaloviraError(msg::InvalidFileName);
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    sys::FileHandle file;
    sys::OpenRequest request;
    request.access = sys::Access::Append;
    request.creation = sys::Creation::OpenOrCreate;
    request.noFollow = true;
    if (const int e = sys::openFile(path, request, file)) {
        if (e == ELOOP)
            throw KaloviraError("Die Datei " + path +
                                    " ist eine symbolische Verknüpfung; an sie wird nichts "
                                    "angehängt, es wurde nichts geändert",
                                ErrorKind::Refused, e);
        throw namingFile(KaloviraError(ioErrorMessage(e), ErrorKind::InputOutput, e), path);
    }
    // The facts are taken from the open handle, not from the path, so they describe the very file
    // that will be written to.
    FileFacts f;
    if (sys::factsOfFile(file, f) != 0 || !f.regular || f.links != 1) {
        sys::closeFile(file);
        throw KaloviraError("Die Datei " + path +
                            " ist keine gewöhnliche Datei mit nur einem Namen; an sie wird nichts "
                            "angehängt, es wurde nichts geändert");
    }
    return file;
}

TextFileWriter::TextFileWriter(const std::string& path, Mode mode) : path_(path) {
    if (path.empty()) throw KaloviraError(msg::InvalidFileName);
    if (mode == Mode::Create)
        document_.emplace(path);
    else
        appended_ = openForAppend(path);
    // At most 65535 bytes wait before a line, so a line of up to 4095 bytes plus CR LF fits
    // without reallocation.
    buffer_.reserve(kFlushAt + 4096);
}

TextFileWriter::~TextFileWriter() {
    if (appended_.isOpen()) {
        // An exception leaving a destructor would end the program; callers who need to know about
        // a failed write call close() first.
        try {
            flush();
        } catch (...) {
        }
        sys::closeFile(appended_);
    }
}

void TextFileWriter::writeLine(std::string_view bytes) {
    buffer_.append(bytes);
    lineDone();
}

void TextFileWriter::flush() {
    if (document_) {
        document_->write(buffer_);
        buffer_.clear();
        return;
    }
    std::size_t done = 0;
    try {
        writeFully(appended_, buffer_, done);
    } catch (...) {
        // With 70000 bytes pending and 30000 written before the error, the last 40000 stay for the
        // next flush().
        buffer_.erase(0, done); // what was written is not written again
        throw;
    }
    buffer_.clear();
}

void TextFileWriter::close() {
    if (document_) {
        if (document_->closed()) return;
        flush();
        document_->close();
        return;
    }
    if (!appended_.isOpen()) return;
    try {
        flush();
    } catch (...) {
        // The handle is released even when the flush fails, and the caller still gets the error.
        sys::closeFile(appended_);
        throw;
    }
    closeDescriptor(appended_);
}

// Only for Mode::Create: document_ is used without a check.
void TextFileWriter::closeAs(const std::string& otherPath) {
    flush();
    document_->closeAs(otherPath);
}

void TextFileWriter::sync() {
    flush();
    if (appended_.isOpen()) syncDescriptor(appended_);
}

void TextFileWriter::discard() {
    buffer_.clear();
    document_.reset();
    sys::closeFile(appended_);
}

} // namespace kal
