// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "input_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace kal::fuzz {

namespace {

// Does not return, so callers can carry on as if the step had succeeded.
[[noreturn]] void fail(const char* what, const std::string& path) {
    std::perror((std::string(what) + " " + path).c_str());
    std::abort();
}

struct Dir {
    std::string path;
    Dir() {
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        std::random_device random;
        const auto made =
            base / ("kalovira-fuzz-" + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false without an error when the name is already taken, so an
        // existing directory is refused too, not shared and later deleted.
        if (ec || !std::filesystem::create_directory(made, ec)) fail("mkdir", made.string());
        path = made.string();
    }
    ~Dir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& tempDir() {
    // Made on the first call; an abort skips its destructor, so the last input then stays on disk.
    static Dir dir;
    return dir.path;
}

std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = tempDir() + "/" + name;
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    os.close();
    // Tested after the close, so one check covers a failed open, write or flush.
    if (!os) fail("write", path);
    return path;
}

} // namespace kal::fuzz
