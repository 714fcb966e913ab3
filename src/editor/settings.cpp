#include "editor/settings.h"

#include "editor/ini_document.h"
#include "text/file_hooks.h"
#include "text/io_error.h"
#include "text/number_format.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kal {

namespace {

constexpr const char* kSection = "KALOVIRAPAR";

struct Key {
    const char* name;
    double Limits::*field;
};
// The order in which the keys are read and written.
constexpr Key kKeys[] = {{"MAXDH", &Limits::MaxDH},
                         {"MAXDI", &Limits::MaxDI},
                         {"MAXHZ", &Limits::MaxHz},
                         {"MAXZD", &Limits::MaxZD}};

// Closes a descriptor on every path out of a scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// The whole file, or the errno of the failed call.
int readWhole(const std::string& path, std::string& out) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return errno;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return ::close(f.release()) == 0 ? 0 : errno;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (int e = injectedFault(FileOp::Write)) throwIoError(e);
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwIoError(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void closeChecked(Fd& f) {
    if (::close(f.release()) != 0) throwIoError(errno);
}

// Rewrites the file in place: used only where no file may be created beside it.
void writeInPlace(const std::string& path, const std::string& bytes) {
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (f.fd < 0) throwIoError(errno);
    writeAll(f.fd, bytes);
    closeChecked(f);
}

// Writes a temporary file beside the target and renames it over the target, so that a
// failure at any point leaves the old settings (and the user's other lines) intact.
void replaceFile(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

    const std::string temp = target + ".~" + std::to_string(::getpid());
    if (int e = injectedFault(FileOp::Create)) throwIoError(e);
    Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
    if (f.fd < 0 && errno == EEXIST) {
        ::unlink(temp.c_str()); // left by an earlier run of this process id
        f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    }
    if (f.fd < 0) {
        int e = errno;
        if (e == EACCES || e == EPERM) return writeInPlace(target, bytes);
        throwIoError(e);
    }
    try {
        writeAll(f.fd, bytes);
        if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
        if (::fsync(f.fd) != 0) throwIoError(errno);
        closeChecked(f);
        if (int e = injectedFault(FileOp::Rename)) throwIoError(e);
        if (::rename(temp.c_str(), target.c_str()) != 0) throwIoError(errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

// Quotes around a value are not part of it, as with the usual INI readers.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

std::string settingsPathFor(const std::string& executablePath) {
    std::size_t slash = executablePath.find_last_of('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = executablePath.find_last_of('.');
    // A leading dot names a hidden file; it does not start an extension.
    if (dot == std::string::npos || dot <= nameStart) return executablePath + ".INI";
    return executablePath.substr(0, dot) + ".INI";
}

Limits ReadIniFile(const std::string& iniPath) {
    Limits limits;
    std::string bytes;
    if (readWhole(iniPath, bytes) != 0) return limits;
    IniDocument doc(bytes);
    for (const Key& k : kKeys) {
        auto text = doc.value(kSection, k.name);
        double v = 0;
        if (text && tryParseNumber(unquote(*text), v) && std::isfinite(v) && v >= 0)
            limits.*k.field = v;
    }
    return limits;
}

void SaveIniFile(const std::string& iniPath, const Limits& limits) {
    if (iniPath.empty()) throw KaloviraError(msg::InvalidFileName);
    std::string bytes;
    if (int e = readWhole(iniPath, bytes); e != 0 && e != ENOENT) throwIoError(e);
    IniDocument doc(bytes);
    for (const Key& k : kKeys)
        doc.setValue(kSection, k.name, formatGeneral(limits.*k.field));
    replaceFile(iniPath, doc.bytes());
}

} // namespace kal
