#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kal::fuzz {

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    std::perror((std::string(what) + " " + path).c_str());
    std::abort();
}

struct Dir {
    std::string path;
    Dir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kalovira-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) fail("mkdtemp", pattern);
        path = pattern;
    }
    ~Dir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& tempDir() {
    static Dir dir;
    return dir.path;
}

std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = tempDir() + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("open", path);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) fail("close", path);
    return path;
}

} // namespace kal::fuzz
