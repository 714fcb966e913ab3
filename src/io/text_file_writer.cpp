#include "io/text_file_writer.h"

#include "io/error.h"
#include "io/file_hooks.h"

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
        fd_ = -1;
        throw;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throwIoError(errno);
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
