#include "io/byte_file.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kal {

namespace {
// Reading on from where the window ended fetches a large window; a jump elsewhere (walking
// along link words, reading single blocks) fetches about one largest block.
constexpr std::size_t kReadAhead = 1 << 16;
constexpr std::size_t kReadAfterJump = 8192;
// How long a change of another program is waited for.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(20);

std::string notRegularMessage(const std::string& path) {
    return "Die Datei " + path +
           " ist keine gewöhnliche Datei (Verzeichnis, Gerät oder Pipe) und kann nicht als "
           "Messdatei geändert werden; es wurde nichts geändert";
}

std::string deviceMessage(const std::string& path) {
    return "Die Datei " + path +
           " ist keine gewöhnliche Datei (Gerät oder Pipe) und kann nicht als Messdatei gelesen "
           "werden";
}

// What a mode refuses: a change anything but a regular file; a reader pipes and devices,
// which would make it wait for a writer or read as an empty file (a folder fails on reading).
void refuseUnfit(const std::string& path, FileMode mode, mode_t type) {
    if (mode == FileMode::Change && !S_ISREG(type)) throw KaloviraError(notRegularMessage(path));
    if ((mode == FileMode::Read || mode == FileMode::ReadOnly) && !S_ISREG(type) && !S_ISDIR(type))
        throw KaloviraError(deviceMessage(path));
}

std::string busyMessage(const std::string& path, FileMode mode) {
    if (mode == FileMode::Change)
        return "Die Datei " + path +
               " wird gerade von einem anderen Programm gelesen oder geändert; es wurde nichts "
               "geändert – bitte später erneut versuchen";
    return "Die Datei " + path +
           " wird gerade von einem anderen Programm geändert; bitte später erneut versuchen";
}
} // namespace

ByteFile::ByteFile(const std::string& path, FileMode mode) : path_(path), mode_(mode) {
    if (path.empty() || path.find('\0') != std::string::npos)
        throw KaloviraError(msg::InvalidFileName);
    struct stat st {};
    // A device or a pipe is refused before it is even opened: opening may act on it, or wait.
    if (::stat(path.c_str(), &st) == 0) refuseUnfit(path, mode, st.st_mode);
    const int access = mode == FileMode::ReadOnly ? O_RDONLY : O_RDWR;
    // Not blocking, should a pipe take the name between the look and the open.
    fd_ = ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throwIoError(errno);
    try {
        if (::fstat(fd_, &st) != 0) throwIoError(errno);
        refuseUnfit(path, mode, st.st_mode);
        size_ = static_cast<std::uint64_t>(st.st_size);
        if (mode != FileMode::Raw) lock(mode);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

void ByteFile::lock(FileMode mode) {
    const int kind = mode == FileMode::Change ? LOCK_EX : LOCK_SH;
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd_, kind | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EINTR) continue;
        // File systems without locks: work as before, unprotected.
        if (e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS) return;
        if (e != EWOULDBLOCK) throwIoError(e);
        if (std::chrono::steady_clock::now() >= giveUp)
            throw KaloviraError(busyMessage(path_, mode_));
        std::this_thread::sleep_for(kLockPoll);
    }
    // The file may have changed while we waited.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwIoError(errno);
    size_ = static_cast<std::uint64_t>(st.st_size);
    buf_.clear();
}

FileStamp ByteFile::stamp() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwIoError(errno);
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

ByteFile::~ByteFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ByteFile::fill(std::uint64_t at) {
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
    const std::uint64_t from = pos_;
    if (readSome(out, n) != n) throwReadPastEnd(from);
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
    syncDescriptor(fd_);
}

void ByteFile::close() {
    if (fd_ < 0) return;
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throwIoError(errno);
}

} // namespace kal
