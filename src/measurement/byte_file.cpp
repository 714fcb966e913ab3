/*
 * Gives positioned reads and writes on one existing file, opened for both. Reads come out of a
 * window that fill() loads with pread, while writes go straight to the file and drop that window.
 * Both share and advance one position, independent of the kernel's own file offset. The size is
 * measured at opening and then kept up by writing and truncating. System errors are thrown, and an
 * interrupted read or write is repeated.
 */
#include "measurement/byte_file.h"

#include "text/file_hooks.h"
#include "text/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

namespace {
// Reading on from where the window ended fetches a large window; a jump elsewhere (walking
// along link words, reading single blocks) fetches about one largest block.
constexpr std::size_t kReadAhead = 1 << 16;
constexpr std::size_t kReadAfterJump = 8192;
} // namespace

ByteFile::ByteFile(const std::string& path) : path_(path) {
    // c_str() ends at an embedded zero byte, so such a path would open a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        throw KaloviraError(msg::InvalidFileName);
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throwIoError(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // The destructor does not run for a constructor that throws, so the descriptor is closed
        // here; close() may change errno, which is saved first.
        int e = errno;
        ::close(fd_);
        fd_ = -1;
        throwIoError(e);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

ByteFile::~ByteFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ByteFile::fill(std::uint64_t at) {
    // With a window of 8192 bytes at 0, a fill at 8192 fetches 65536 bytes, while one at 20000
    // fetches 8192.
    const bool sequential = !buf_.empty() && at == bufStart_ + buf_.size();
    const std::size_t want = sequential ? kReadAhead : kReadAfterJump;
    buf_.resize(want);
    bufStart_ = at;
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::pread(fd_, buf_.data() + got, want - got, static_cast<off_t>(at + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            buf_.clear();
            throwIoError(e);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    buf_.resize(got);
}

std::size_t ByteFile::readSome(void* out, std::size_t n) {
    auto* dst = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < n) {
        if (pos_ < bufStart_ || pos_ >= bufStart_ + buf_.size()) {
            if (pos_ >= size_) break;
            fill(pos_);
            // The file may have become shorter than size_ since it was measured; without this the
            // loop would not end.
            if (buf_.empty()) break;
        }
        std::size_t off = static_cast<std::size_t>(pos_ - bufStart_);
        std::size_t take = std::min(n - done, buf_.size() - off);
        std::memcpy(dst + done, buf_.data() + off, take);
        done += take;
        pos_ += take;
    }
    return done;
}

void ByteFile::read(void* out, std::size_t n) {
    // On a short read the bytes obtained are already in out and the position has moved past them.
    if (readSome(out, n) != n) throwReadPastEnd();
}

void ByteFile::write(const void* data, std::size_t n) {
    buf_.clear(); // the read-ahead window may no longer match the file
    const auto* src = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        if (int e = injectedFault(FileOp::Write)) throwIoError(e);
        ssize_t w = ::pwrite(fd_, src + done, n - done, static_cast<off_t>(pos_));
        if (w < 0) {
            if (errno == EINTR) continue;
            throwIoError(errno);
        }
        done += static_cast<std::size_t>(w);
        pos_ += static_cast<std::uint64_t>(w);
        size_ = std::max(size_, pos_);
    }
}

void ByteFile::truncate(std::uint64_t newSize) {
    buf_.clear();
    if (int e = injectedFault(FileOp::Truncate)) throwIoError(e);
    if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) throwIoError(errno);
    size_ = newSize;
}

void ByteFile::sync() {
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    if (::fsync(fd_) != 0) throwIoError(errno);
}

void ByteFile::close() {
    if (fd_ < 0) return;
    int rc = ::close(fd_);
    // Cleared before the result is checked, so that the destructor does not close the same number
    // again.
    fd_ = -1;
    if (rc != 0) throwIoError(errno);
}

} // namespace kal
