#include "io/descriptor.h"

#include "io/error.h"
#include "io/file_hooks.h"

#include <cerrno>
#include <unistd.h>

namespace kal {

void writeFully(int fd, std::string_view bytes, std::size_t& done) {
    while (done < bytes.size()) {
        if (int e = injectedFault(FileOp::Write)) throwIoError(e);
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwIoError(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void syncDescriptor(int fd) {
    if (int e = injectedFault(FileOp::Sync)) throwIoError(e);
    if (::fsync(fd) != 0) throwIoError(errno);
}

void closeDescriptor(int& fd) {
    if (fd < 0) return;
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0) throwIoError(errno);
}

} // namespace kal
