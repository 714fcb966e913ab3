#include "io/text_file_writer.h"

#include "io/descriptor.h"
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
    try {
        writeFully(fd_, buffer_, done);
    } catch (...) {
        buffer_.erase(0, done); // what was written is not written again
        throw;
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
    closeDescriptor(fd_);
}

void TextFileWriter::sync() {
    flush();
    syncDescriptor(fd_);
}

void TextFileWriter::discard() {
    if (fd_ < 0) return;
    buffer_.clear();
    ::close(fd_);
    fd_ = -1;
}

} // namespace kal
