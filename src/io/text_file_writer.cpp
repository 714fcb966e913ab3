#include "io/text_file_writer.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

int openForAppend(const std::string& path) {
    if (path.empty()) throw KaloviraError(msg::InvalidFileName);
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP)
            throw KaloviraError("Die Datei " + path +
                                    " ist eine symbolische Verknüpfung; an sie wird nichts "
                                    "angehängt, es wurde nichts geändert",
                                ErrorKind::Refused, e);
        throw namingFile(KaloviraError(ioErrorMessage(e), ErrorKind::InputOutput, e), path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        throw KaloviraError("Die Datei " + path +
                            " ist keine gewöhnliche Datei mit nur einem Namen; an sie wird nichts "
                            "angehängt, es wurde nichts geändert");
    }
    return fd;
}

TextFileWriter::TextFileWriter(const std::string& path, Mode mode) : path_(path) {
    if (path.empty()) throw KaloviraError(msg::InvalidFileName);
    if (mode == Mode::Create)
        document_.emplace(path);
    else
        fd_ = openForAppend(path);
    buffer_.reserve(kFlushAt + 4096);
}

TextFileWriter::~TextFileWriter() {
    if (fd_ >= 0) {
        try {
            flush();
        } catch (...) {
        }
        ::close(fd_);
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
        writeFully(fd_, buffer_, done);
    } catch (...) {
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
    if (fd_ < 0) return;
    try {
        flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    closeDescriptor(fd_);
}

void TextFileWriter::closeAs(const std::string& otherPath) {
    flush();
    document_->closeAs(otherPath);
}

void TextFileWriter::sync() {
    flush();
    if (fd_ >= 0) syncDescriptor(fd_);
}

void TextFileWriter::discard() {
    buffer_.clear();
    document_.reset();
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

} // namespace kal
