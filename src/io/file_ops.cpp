#include "io/file_ops.h"

#include "io/document_file.h"
#include "io/error.h"
#include "io/file_hooks.h"
#include "io/new_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

namespace {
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

int readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buf[4096];
    int failure = 0;
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    return failure;
}

void replaceFileContents(const std::string& path, const std::string& bytes) {
    std::string target = path;
    struct stat st {};
    // A link the user made (a settings file kept elsewhere) is followed; one someone else
    // planted at the name is replaced like any file.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == ::geteuid()) {
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    std::optional<unsigned> mode;
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;

    std::optional<DocumentFile> f;
    try {
        f.emplace(target, mode);
    } catch (const KaloviraError& e) {
        if (e.errnoValue() != EACCES && e.errnoValue() != EPERM) throw;
        rewriteInPlace(target, bytes); // no file may be created beside it
        return;
    }
    f->write(bytes);
    f->close();
}

std::string executableDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

bool isWritableFile(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

void createFolderOf(const std::string& path) {
    const std::string folder = directoryOf(path);
    // Each prefix from the root down; a missing parent is made before its child.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        struct stat st {};
        if (::stat(prefix.c_str(), &st) != 0) {
            if (int e = injectedFault(FileOp::Create)) throwIoError(e);
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) throwIoError(errno);
        }
        if (end == std::string::npos) break;
    }
}

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileFacts factsOf(const struct stat& st); // byte_file.cpp

bool factsAt(const std::string& path, FileFacts& facts) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    facts = factsOf(st);
    return true;
}

std::uint32_t currentUserId() {
    return static_cast<std::uint32_t>(::geteuid());
}

bool renameIfFree(const std::string& from, const std::string& to) {
    if (int e = injectedFault(FileOp::Rename)) throwIoError(e);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    const int e = errno;
    if (e == EEXIST) return false;
    if (e != EINVAL && e != ENOSYS) throwIoError(e);
    // A file system without the flag: a hard link is made only where nothing lies.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throwIoError(errno);
    }
    ::unlink(from.c_str());
    return true;
}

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
