/*
 * Wraps the POSIX calls that rename, remove, compare and sync files. Failures are thrown with
 * their errno, except in syncRemovalOf, fileExists and sameFile, which ignore them or answer
 * false. A new or changed name is sure to survive a crash only once its directory is synced, so a
 * directory sync belongs after the change.
 */
#include "measurement/file_ops.h"

#include "text/file_hooks.h"
#include "text/io_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

namespace {
// "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
} // namespace

void renameFile(const std::string& from, const std::string& to) {
    if (int e = injectedFault(FileOp::Rename)) throwIoError(e);
    if (::rename(from.c_str(), to.c_str()) != 0) throwIoError(errno);
}

void removeFile(const std::string& path) {
    if (int e = injectedFault(FileOp::Remove)) throwIoError(e);
    if (::unlink(path.c_str()) != 0) throwIoError(errno);
}

void syncDirectoryOf(const std::string& path) {
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwIoError(errno);
    int rc = ::fsync(fd);
    // Saved at once, because close() may change errno.
    int e = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; there is nothing more to make durable then.
    if (rc != 0 && e != EINVAL && e != ENOTSUP) throwIoError(e);
}

void syncRemovalOf(const std::string& path) {
    int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows links, so two names of one file match; a name that cannot be examined gives false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void copyPermissions(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) throwIoError(errno);
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0) throwIoError(errno);
}

} // namespace kal
