/*
 * Collects output lines in memory and writes them to a file descriptor in blocks of about 64 KiB,
 * turning failed system calls into exceptions. Lines reach the disk through flush(), which
 * lineDone(), sync(), close() and the destructor all use. The destructor swallows errors, so a
 * caller who must know that the data was written has to call close() first. The free functions
 * derive the name of an output file from an input path.
 */
#include "text/text_file.h"

#include "text/file_hooks.h"
#include "text/io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kal {

TextFileWriter::TextFileWriter(const std::string& path, Mode mode) {
    if (path.empty()) throw KaloviraError(msg::InvalidFileName);
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) throwIoError(errno);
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
    std::size_t done = 0;
    while (done < buffer_.size()) {
        if (int e = injectedFault(FileOp::Write)) {
            // Drops the part already written, so a later flush, the destructor's included, does
            // not write those bytes twice.
            buffer_.erase(0, done);
            throwIoError(e);
        }
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            buffer_.erase(0, done);
            throwIoError(e);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void TextFileWriter::close() {
    if (fd_ < 0) return;
    try {
        flush();
    } catch (...) {
        ::close(fd_);
        // Marks the descriptor as closed before the exception leaves, so the destructor neither
        // retries the flush nor closes a number that may by then belong to another file.
        fd_ = -1;
        throw;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throwIoError(errno);
}

std::string replaceLastThree(const std::string& path, std::string_view by) {
    std::string base = path.size() >= 3 ? path.substr(0, path.size() - 3) : std::string();
    return base + std::string(by);
}

std::string_view fileNamePart(std::string_view path) {
    std::size_t start = 0;
    // A drive letter and colon at the front ("C:TEST.BIN").
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    std::size_t sep = path.find_last_of("/\\");
    if (sep != std::string_view::npos && sep + 1 > start) start = sep + 1;
    return path.substr(start);
}

std::string derivedPath(const std::string& path, std::string_view ending) {
    const std::size_t nameLength = fileNamePart(path).size();
    if (nameLength >= 3) return replaceLastThree(path, ending);
    // A name under three characters is replaced whole: "/daten/AB" has a name length of 2, keeps
    // "/daten/" and becomes "/daten/BEB".
    return path.substr(0, path.size() - nameLength) + std::string(ending);
}

void TextFileWriter::sync() {
    flush();
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    if (::fsync(fd_) != 0) throwIoError(errno);
}

void TextFileWriter::discard() {
    if (fd_ < 0) return;
    buffer_.clear();
    ::close(fd_);
    fd_ = -1;
}

} // namespace kal
