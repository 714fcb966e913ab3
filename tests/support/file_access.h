#pragma once
// Write protection in tests, on both systems: a read-only file (mode 0444; on Windows the
// read-only attribute), and whether such protection holds against the user running the tests.
#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace kaltest {

// Root may write any file, so a read-only file proves nothing when the tests run as root; the
// read-only attribute of Windows holds for every user.
inline bool writeProtectionHolds() {
#ifdef _WIN32
    return true;
#else
    return ::geteuid() != 0;
#endif
}

inline void makeReadOnly(const std::filesystem::path& p) {
    std::filesystem::permissions(p, std::filesystem::perms(0444));
}

} // namespace kaltest
