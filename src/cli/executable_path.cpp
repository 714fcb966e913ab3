/*
 * Finds the running program's folder through Linux's /proc/self/exe link; an unreadable link gives
 * an empty path.
 */
#include "cli/executable_path.h"

#include <system_error>

namespace kal::cli {

std::filesystem::path executableDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

} // namespace kal::cli
