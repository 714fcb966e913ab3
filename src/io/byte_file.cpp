// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/byte_file.h"

#include "io/descriptor.h"
#include "io/error.h"
#include "io/file_hooks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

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
void refuseUnfit(const std::string& path, FileMode mode, const FileFacts& f) {
    if (mode == FileMode::Change && !f.regular) throw KaloviraError(notRegularMessage(path));
    if (mode == FileMode::Change && f.links > 1) throw KaloviraError(severalNamesMessage(path));
    if ((mode == FileMode::Read || mode == FileMode::Peek) && !f.regular && !f.directory)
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

bool sameFileAs(sys::FileHandle file, const std::string& path) {
    FileFacts byName, open;
    if (sys::factsAtPath(path, true, byName) != 0 || sys::factsOfFile(file, open) != 0)
        return false;
    return byName.device == open.device && byName.inode == open.inode;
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
    FileFacts facts;
    // A device or a pipe is refused before it is even opened: opening may act on it, or wait.
    if (sys::factsAtPath(path_, true, facts) == 0) refuseUnfit(path_, mode_, facts);
    const bool readOnly =
        mode_ == FileMode::Read || mode_ == FileMode::Peek || mode_ == FileMode::RawRead;
    sys::OpenRequest request;
    request.access = readOnly ? sys::Access::Read : sys::Access::ReadWrite;
    request.noFollow = mode_ == FileMode::Raw || mode_ == FileMode::RawRead;
    if (const int e = sys::openFile(path_, request, file_)) {
        const bool denied = e == EACCES || e == EPERM || e == EROFS;
        if (mode_ == FileMode::Change && denied && sys::mayRead(path_))
            throw KaloviraError("Die Datei " + path_ +
                                    " ist schreibgeschützt; sie kann gelesen, aber nicht geändert "
                                    "werden – es wurde nichts geändert",
                                ErrorKind::InputOutput, e);
        fail(e);
    }
    try {
        if (const int e = sys::factsOfFile(file_, facts)) fail(e);
        refuseUnfit(path_, mode_, facts);
        size_ = facts.size;
        if (mode_ == FileMode::Read || mode_ == FileMode::Change) lock(mode_);
    } catch (...) {
        sys::closeFile(file_);
        throw;
    }
}

void ByteFile::lock(FileMode mode) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        sys::LockResult result{};
        if (const int e = sys::tryLock(file_, mode == FileMode::Change, result)) fail(e);
        // File systems without locks: work as before, unprotected.
        if (result == sys::LockResult::Unsupported) return;
        if (result == sys::LockResult::Taken) break;
        if (std::chrono::steady_clock::now() >= giveUp)
            throw KaloviraError(busyMessage(path_, mode_));
        std::this_thread::sleep_for(kLockPoll);
    }
    // Whoever held the lock may have renamed another file over the name (a conversion): the
    // lock of a file no longer under the name protects nothing.
    if (replacedUnderItsName()) throw FileReplacedError(path_);
    // The file may have changed while we waited.
    FileFacts facts;
    if (const int e = sys::factsOfFile(file_, facts)) fail(e);
    size_ = facts.size;
    buf_.clear();
}

bool ByteFile::replacedUnderItsName() const {
    return !sameFileAs(file_, path_);
}

std::string ByteFile::realPath() const {
    std::string real;
    if (const int e = sys::resolvedPath(path_, real)) fail(e);
    if (!sameFileAs(file_, real)) throw FileReplacedError(path_);
    return real;
}

void ByteFile::fail(int errnoValue) const {
    KaloviraError e(ioErrorMessage(errnoValue), ErrorKind::InputOutput, errnoValue);
    e.setFile(path_);
    throw e;
}

FileFacts ByteFile::facts() const {
    FileFacts f;
    if (const int e = sys::factsOfFile(file_, f)) fail(e);
    return f;
}

FileStamp ByteFile::stamp() const {
    FileStamp s;
    if (const int e = sys::stampOfFile(file_, s)) fail(e);
    return s;
}

ByteFile::~ByteFile() {
    sys::closeFile(file_);
}

void ByteFile::fill(std::uint64_t at) {
    const bool sequential = !buf_.empty() && at == bufStart_ + buf_.size();
    const std::size_t want = sequential ? kReadAhead : kReadAfterJump;
    buf_.resize(want);
    bufStart_ = at;
    std::size_t got = 0;
    while (got < want) {
        std::size_t n = 0;
        if (const int e = sys::readAt(file_, buf_.data() + got, want - got, at + got, n)) {
            buf_.clear();
            fail(e);
        }
        if (n == 0) break;
        got += n;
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
        std::size_t w = 0;
        if (const int e = sys::writeAt(file_, src + done, n - done, pos_, w)) fail(e);
        done += w;
        pos_ += w;
        size_ = std::max(size_, pos_);
    }
}

void ByteFile::truncate(std::uint64_t newSize) {
    buf_.clear();
    if (int e = injectedFault(FileOp::Truncate)) fail(e);
    if (const int e = sys::resizeFile(file_, newSize)) fail(e);
    size_ = newSize;
}

void ByteFile::sync() {
    syncDescriptor(file_);
}

void ByteFile::close() {
    if (const int e = sys::closeFile(file_)) fail(e);
}

} // namespace kal
