// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#pragma once
// Write protection in tests, on both systems: a read-only file (mode 0444; on Windows the
// read-only attribute), and whether such protection holds against the user running the tests.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kaltest {

// Root may write any file, so a read-only file proves nothing when the tests run as root (also
// under Wine, whose read-only attribute is the file's mode). Tried once on a file of its own.
inline bool writeProtectionHolds() {
    static const bool holds = [] {
        namespace fs = std::filesystem;
        const fs::path probe = fs::temp_directory_path() /
                               ("kalovira-probe-" + std::to_string(std::random_device{}()));
        std::ofstream(probe) << "probe";
        fs::permissions(probe, fs::perms(0444));
        const bool refused = !std::ofstream(probe, std::ios::app);
        fs::permissions(probe, fs::perms(0644));
        fs::remove(probe);
        return refused;
    }();
    return holds;
}

// Symbolic links can be made here (Wine cannot make them: CreateSymbolicLinkW is missing).
inline bool symbolicLinksCanBeMade() {
    static const bool can = [] {
        namespace fs = std::filesystem;
        const fs::path link =
            fs::temp_directory_path() / ("kalovira-link-" + std::to_string(std::random_device{}()));
        std::error_code made, removed;
        fs::create_symlink(fs::temp_directory_path(), link, made);
        fs::remove(link, removed); // clears its own code only
        return !made;
    }();
    return can;
}

inline void makeReadOnly(const std::filesystem::path& p) {
    std::filesystem::permissions(p, std::filesystem::perms(0444));
}

} // namespace kaltest
