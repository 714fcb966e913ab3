#include "io/file_ops.h"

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
    namespace fs = std::filesystem;
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    unsigned mode = 0666;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

    const std::string temp = target + ".~" + std::to_string(::getpid());
    ::unlink(temp.c_str()); // left by an earlier run of this process id
    std::optional<NewFile> f;
    try {
        f.emplace(temp, mode);
    } catch (const KaloviraError& e) {
        if (e.errnoValue() != EACCES && e.errnoValue() != EPERM) throw;
        NewFile inPlace(target); // no file may be created beside it
        inPlace.write(bytes);
        inPlace.close();
        return;
    }
    try {
        f->write(bytes);
        f->sync();
        f->close();
        if (mode != 0666) ::chmod(temp.c_str(), mode); // the umask applied at creation
        renameFile(temp, target);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    syncRemovalOf(target);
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
