// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/system_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal::sys {

namespace {

// Carries out the sys calls with POSIX and Linux functions. File calls take the descriptor out of
// the handle with fd, hand results back through reference parameters and return 0 or an errno,
// mostly by way of failed(). Reads, writes and lock attempts interrupted by a signal (EINTR) are
// repeated here, but a short read or write is passed on, so callers must loop until they have
// moved all their bytes.
int fd(FileHandle file) {
    return static_cast<int>(file.value);
}

// Must run before any other library call, which could overwrite errno.
int failed() {
    return errno;
}

// Shared by the calls that take a handle and those that take a path. `symlink` can come out true
// only for an lstat result, since stat and fstat describe the file a link leads to.
FileFacts factsOf(const struct stat& st) {
    FileFacts f;
    f.device = static_cast<std::uint64_t>(st.st_dev);
    f.inode = static_cast<std::uint64_t>(st.st_ino);
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.links = static_cast<std::uint64_t>(st.st_nlink);
    f.owner = static_cast<std::uint32_t>(st.st_uid);
    // The mask drops the file type: 0100644 becomes 0644. The set-user-ID, set-group-ID and sticky
    // bits stay.
    f.permissions = static_cast<unsigned>(st.st_mode & 07777);
    f.regular = S_ISREG(st.st_mode);
    f.directory = S_ISDIR(st.st_mode);
    f.symlink = S_ISLNK(st.st_mode);
    return f;
}

} // namespace

int openFile(const std::string& path, const OpenRequest& request, FileHandle& file) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec; O_NOCTTY keeps an opened
    // terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (request.access) {
    case Access::Read:
        flags |= O_RDONLY;
        break;
    case Access::ReadWrite:
        flags |= O_RDWR;
        break;
    case Access::Write:
        flags |= O_WRONLY;
        break;
    case Access::Append:
        // On Linux, pwrite ignores its offset on an O_APPEND descriptor and writes at the end, so
        // writeAt cannot place bytes in a file opened this way.
        flags |= O_WRONLY | O_APPEND;
        break;
    }
    // With O_CREAT and O_EXCL the look and the creation are one step, and anything at the name,
    // even a dangling link, gives EEXIST.
    if (request.creation == Creation::New) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    if (request.creation == Creation::OpenOrCreate) flags |= O_CREAT;
    if (request.noFollow) flags |= O_NOFOLLOW;
    // Not blocking on a pipe or a device that takes the name between a look and the open; new
    // files are plain files.
    if (request.creation != Creation::New) flags |= O_NONBLOCK;
    // The mode matters only when O_CREAT is set; for an existing file it is ignored.
    const int opened = ::open(path.c_str(), flags, static_cast<mode_t>(request.permissions));
    if (opened < 0) return failed();
    file.value = opened;
    return 0;
}

int closeFile(FileHandle& file) {
    if (!file.isOpen()) return 0;
    const int rc = ::close(fd(file));
    // Marked closed whatever close returned: Linux frees the descriptor even on an error, and a
    // second close could hit a file that has since got the same number.
    file.value = -1;
    return rc == 0 ? 0 : failed();
}

int readAt(FileHandle file, void* buffer, std::size_t n, std::uint64_t at, std::size_t& got) {
    for (;;) {
        // pread leaves the file's own position alone, so reads at different offsets do not disturb
        // writeNext.
        const ssize_t r = ::pread(fd(file), buffer, n, static_cast<off_t>(at));
        if (r >= 0) {
            got = static_cast<std::size_t>(r);
            return 0;
        }
        if (errno != EINTR) return failed();
    }
}

int writeAt(FileHandle file, const void* bytes, std::size_t n, std::uint64_t at, std::size_t& put) {
    for (;;) {
        const ssize_t w = ::pwrite(fd(file), bytes, n, static_cast<off_t>(at));
        if (w >= 0) {
            put = static_cast<std::size_t>(w);
            return 0;
        }
        if (errno != EINTR) return failed();
    }
}

int writeNext(FileHandle file, const void* bytes, std::size_t n, std::size_t& put) {
    for (;;) {
        const ssize_t w = ::write(fd(file), bytes, n);
        if (w >= 0) {
            put = static_cast<std::size_t>(w);
            return 0;
        }
        if (errno != EINTR) return failed();
    }
}

int resizeFile(FileHandle file, std::uint64_t size) {
    // A larger size extends the file with zero bytes; a smaller one cuts off the rest.
    return ::ftruncate(fd(file), static_cast<off_t>(size)) == 0 ? 0 : failed();
}

int syncFile(FileHandle file) {
    return ::fsync(fd(file)) == 0 ? 0 : failed();
}

int factsOfFile(FileHandle file, FileFacts& facts) {
    struct stat st {};
    if (::fstat(fd(file), &st) != 0) return failed();
    facts = factsOf(st);
    return 0;
}

int stampOfFile(FileHandle file, FileStamp& stamp) {
    struct stat st {};
    if (::fstat(fd(file), &st) != 0) return failed();
    // The values must follow the field order of FileStamp. Times become nanoseconds in one number,
    // 2 s and 5 ns giving 2000000005; the seconds are widened to 64 bits before the multiplication
    // so that it cannot overflow in a narrower type.
    stamp = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
             static_cast<std::uint64_t>(st.st_size),
             static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
             static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return 0;
}

int factsAtPath(const std::string& path, bool followLinks, FileFacts& facts) {
    struct stat st {};
    const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) return failed();
    facts = factsOf(st);
    return 0;
}

int setFilePermissions(FileHandle file, unsigned permissions) {
    return ::fchmod(fd(file), static_cast<mode_t>(permissions)) == 0 ? 0 : failed();
}

int setPathPermissions(const std::string& path, unsigned permissions) {
    return ::chmod(path.c_str(), static_cast<mode_t>(permissions)) == 0 ? 0 : failed();
}

int tryLock(FileHandle file, bool exclusive, LockResult& result) {
    for (;;) {
        // LOCK_NB makes a conflicting lock fail at once instead of waiting. Changing a lock
        // already held is not atomic: the old one is released first, so after Busy the caller
        // cannot count on still having it.
        if (::flock(fd(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            result = LockResult::Taken;
            return 0;
        }
        const int e = errno;
        if (e == EINTR) continue;
        // Having no locks is an answer, not a failure: the call returns 0, and callers must read
        // `result` as well.
        if (e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS) {
            result = LockResult::Unsupported;
            return 0;
        }
        if (e == EWOULDBLOCK) {
            result = LockResult::Busy;
            return 0;
        }
        return e;
    }
}

int renamePath(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : failed();
}

int renameIfNothingAt(const std::string& from, const std::string& to, bool& renamed) {
    renamed = false;
    // RENAME_NOREPLACE lets the kernel check and rename in one step, so no file appearing in
    // between is overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        renamed = true;
        return 0;
    }
    const int e = errno;
    // Something at `to` is a normal outcome: success, with `renamed` still false.
    if (e == EEXIST) return 0;
    // EINVAL can mean that the file system lacks the flag, ENOSYS that the kernel lacks the call;
    // other errors are final.
    if (e != EINVAL && e != ENOSYS) return e;
    // A file system without the flag: a hard link is made only where nothing lies.
    if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? 0 : failed();
    ::unlink(from.c_str());
    renamed = true;
    return 0;
}

int removePath(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : failed();
}

int syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed();
    const int rc = ::fsync(dir);
    // Saved before close, which may change errno.
    const int e = errno;
    ::close(dir);
    // Some file systems cannot sync a directory; there is nothing more to make durable then.
    if (rc != 0 && e != EINVAL && e != ENOTSUP) return e;
    return 0;
}

int makeFolder(const std::string& folder) {
    return ::mkdir(folder.c_str(), 0700) == 0 ? 0 : failed();
}

int removeFolder(const std::string& folder) {
    return ::rmdir(folder.c_str()) == 0 ? 0 : failed();
}

std::string temporaryFolderBase() {
    const std::string tmpdir = environmentValue("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return tmpdir.empty() ? "/tmp" : tmpdir;
}

int resolvedPath(const std::string& path, std::string& resolved) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below. It
    // fails when a part of the path does not exist.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return failed();
    resolved = real;
    std::free(real);
    return 0;
}

int folderEntries(const std::string& folder, std::vector<std::string>& names) {
    // The deleter closes the folder on every return; unique_ptr does not call it for a null
    // pointer, so a failed opendir needs no care.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  ::closedir);
    if (!dir) return failed();
    while (const dirent* e = ::readdir(dir.get())) {
        // Only a view into the entry, which the next readdir may overwrite; emplace_back makes the
        // lasting copy.
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return 0;
}

bool mayRead(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

bool mayWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool isTerminal(int stream) {
    return ::isatty(stream) == 1;
}

std::string executablePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string homeFolder() {
    // An empty HOME is passed over like a missing one.
    if (const char* home = std::getenv(kHomeVariable); home && *home) return home;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; 16384 bytes are used then.
    std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null, so
    // both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
    return found->pw_dir;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be made from a null pointer, so unset becomes empty and callers
    // cannot tell the two apart.
    return value ? value : "";
}

OwnerId currentUser() {
    // The effective id, which new files normally get as their owner, so it can be compared with
    // FileFacts::owner.
    return static_cast<std::uint32_t>(::geteuid());
}

std::uint64_t processId() {
    return static_cast<std::uint64_t>(::getpid());
}

std::size_t nameStart(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // "/a/b.txt" gives 3 and "b.txt" gives 0; for "/a/" the result is the length, an empty name.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // Without this case "/b.txt" would give an empty folder instead of the root; "/a/b.txt" gives
    // "/a".
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::vector<std::string> programArguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepareStandardStreams() {}

} // namespace kal::sys
