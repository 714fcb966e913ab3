#include "io/byte_file.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

std::string severalNamesMessage(const std::string& path) {
    return "Die Datei " + path +
           " hat mehrere Namen (harte Verknüpfungen); eine Änderung unter einem Namen bliebe "
           "unter den anderen unbemerkt, falls sie unterbrochen wird. Es wurde nichts geändert – "
           "bitte eine eigene Kopie der Datei bearbeiten";
}

// What a mode refuses: a change anything but a regular file of one name; a reader pipes and
// devices, which would make it wait for a writer or read as an empty file (a folder fails on
// reading).
void refuseUnfit(const std::string& path, FileMode mode, const struct stat& st) {
    if (mode == FileMode::Change && !S_ISREG(st.st_mode))
        throw KaloviraError(notRegularMessage(path));
    if (mode == FileMode::Change && st.st_nlink > 1) throw KaloviraError(severalNamesMessage(path));
    if ((mode == FileMode::Read || mode == FileMode::Peek) && !S_ISREG(st.st_mode) &&
        !S_ISDIR(st.st_mode))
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

// How often a file that another took the name of while we waited for its lock is opened again.
constexpr int kReopenAttempts = 20;

bool sameFileAs(int fd, const std::string& path) {
    struct stat byName {
    }, open{};
    if (::stat(path.c_str(), &byName) != 0 || ::fstat(fd, &open) != 0) return false;
    return byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}
} // namespace

FileReplacedError::FileReplacedError(const std::string& path)
    : KaloviraError("Die Datei " + path +
                    " wurde während des Öffnens durch eine andere ersetzt; bitte erneut "
                    "versuchen") {}

ByteFile::ByteFile(const std::string& path, FileMode mode) : path_(path), mode_(mode) {
    if (path.empty() || path.find('\0') != std::string::npos)
        throw KaloviraError(msg::InvalidFileName);
    // A file renamed over the name while we waited for its lock: the name's new file is the
    // one meant.
    for (int attempt = 1;; ++attempt) {
        try {
            open();
            return;
        } catch (const FileReplacedError&) {
            if (attempt >= kReopenAttempts) throw;
        }
    }
}

void ByteFile::open() {
    struct stat st {};
    // A device or a pipe is refused before it is even opened: opening may act on it, or wait.
    if (::stat(path_.c_str(), &st) == 0) refuseUnfit(path_, mode_, st);
    const bool readOnly =
        mode_ == FileMode::Read || mode_ == FileMode::Peek || mode_ == FileMode::RawRead;
    int access = readOnly ? O_RDONLY : O_RDWR;
    if (mode_ == FileMode::Raw || mode_ == FileMode::RawRead) access |= O_NOFOLLOW;
    // Not blocking, should a pipe take the name between the look and the open.
    fd_ = ::open(path_.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        const int e = errno;
        const bool denied = e == EACCES || e == EPERM || e == EROFS;
        if (mode_ == FileMode::Change && denied && ::access(path_.c_str(), R_OK) == 0)
            throw KaloviraError("Die Datei " + path_ +
                                    " ist schreibgeschützt; sie kann gelesen, aber nicht geändert "
                                    "werden – es wurde nichts geändert",
                                ErrorKind::InputOutput, e);
        fail(e);
    }
    try {
        if (::fstat(fd_, &st) != 0) fail(errno);
        refuseUnfit(path_, mode_, st);
        size_ = static_cast<std::uint64_t>(st.st_size);
        if (mode_ == FileMode::Read || mode_ == FileMode::Change) lock(mode_);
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
        if (e != EWOULDBLOCK) fail(e);
        if (std::chrono::steady_clock::now() >= giveUp)
            throw KaloviraError(busyMessage(path_, mode_));
        std::this_thread::sleep_for(kLockPoll);
    }
    // Whoever held the lock may have renamed another file over the name (a conversion): the
    // lock of a file no longer under the name protects nothing.
    if (replacedUnderItsName()) throw FileReplacedError(path_);
    // The file may have changed while we waited.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
    size_ = static_cast<std::uint64_t>(st.st_size);
    buf_.clear();
}

bool ByteFile::replacedUnderItsName() const {
    return !sameFileAs(fd_, path_);
}

std::string ByteFile::realPath() const {
    char* resolved = ::realpath(path_.c_str(), nullptr);
    if (!resolved) fail(errno);
    std::string real(resolved);
    std::free(resolved);
    if (!sameFileAs(fd_, real)) throw FileReplacedError(path_);
    return real;
}

void ByteFile::fail(int errnoValue) const {
    KaloviraError e(ioErrorMessage(errnoValue), ErrorKind::InputOutput, errnoValue);
    e.setFile(path_);
    throw e;
}

FileFacts factsOf(const struct stat& st) {
    FileFacts f;
    f.device = static_cast<std::uint64_t>(st.st_dev);
    f.inode = static_cast<std::uint64_t>(st.st_ino);
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.links = static_cast<std::uint64_t>(st.st_nlink);
    f.owner = static_cast<std::uint32_t>(st.st_uid);
    f.permissions = static_cast<unsigned>(st.st_mode & 07777);
    f.regular = S_ISREG(st.st_mode);
    f.symlink = S_ISLNK(st.st_mode);
    return f;
}

FileFacts ByteFile::facts() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
    return factsOf(st);
}

FileStamp ByteFile::stamp() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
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
            fail(e);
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
    if (readSome(out, n) != n) {
        KaloviraError e(msg::ReadPastEnd, ErrorKind::DamagedFile, 0,
                        static_cast<std::int64_t>(from));
        e.setFile(path_);
        throw e;
    }
}

void ByteFile::write(const void* data, std::size_t n) {
    buf_.clear(); // the read-ahead window may no longer match the file
    const auto* src = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        if (int e = injectedFault(FileOp::Write)) fail(e);
        ssize_t w = ::pwrite(fd_, src + done, n - done, static_cast<off_t>(pos_));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(w);
        pos_ += static_cast<std::uint64_t>(w);
        size_ = std::max(size_, pos_);
    }
}

void ByteFile::truncate(std::uint64_t newSize) {
    buf_.clear();
    if (int e = injectedFault(FileOp::Truncate)) fail(e);
    if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) fail(errno);
    size_ = newSize;
}

void ByteFile::sync() {
    syncDescriptor(fd_);
}

void ByteFile::close() {
    if (fd_ < 0) return;
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) fail(errno);
}

} // namespace kal
