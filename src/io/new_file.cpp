#include "io/new_file.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

NewFile::NewFile(const std::string& path, unsigned mode) : path_(path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        throw KaloviraError(msg::InvalidFileName);
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 static_cast<mode_t>(mode));
    if (fd_ < 0) throwIoError(errno);
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
}

void NewFile::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() < kFlushAt) {
        buffer_.append(bytes);
        return;
    }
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
    writeFully(fd_, bytes, done);
    written_ += done;
}

void NewFile::sync() {
    flush();
    syncDescriptor(fd_);
}

void NewFile::close() {
    if (fd_ < 0) return;
    flush();
    closeDescriptor(fd_);
}

void NewFile::setPermissions(unsigned mode) {
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) throwIoError(errno);
}

std::uint64_t NewFile::device() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwIoError(errno);
    return static_cast<std::uint64_t>(st.st_dev);
}

std::uint64_t NewFile::inode() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwIoError(errno);
    return static_cast<std::uint64_t>(st.st_ino);
}

void rewriteInPlace(const std::string& path, std::string_view bytes) {
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throwIoError(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw KaloviraError(msg::AccessDenied, ErrorKind::InputOutput, EACCES);
    }
    try {
        if (int e = injectedFault(FileOp::Truncate)) throwIoError(e);
        if (::ftruncate(fd, 0) != 0) throwIoError(errno);
        std::size_t done = 0;
        writeFully(fd, bytes, done);
        syncDescriptor(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    closeDescriptor(fd);
}

} // namespace kal
