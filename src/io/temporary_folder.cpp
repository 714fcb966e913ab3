// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
#include "io/temporary_folder.h"

#include "io/error.h"
#include "io/system_calls.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <vector>

namespace kal {

namespace {
// Makes a randomly named folder for temporary files and deletes it with its contents when the
// object goes. The constructor either leaves folder_ naming a folder it has just made or throws,
// so path() and the destructor can build on it.
[[noreturn]] void failIn(int errnoValue, const std::string& folder) {
    KaloviraError e(ioErrorMessage(errnoValue), ErrorKind::InputOutput, errnoValue);
    e.setFile(folder);
    throw e;
}
} // namespace

TemporaryFolder::TemporaryFolder() {
    const std::string base = sys::temporaryFolderBase();
    if (base.empty()) throw KaloviraError("Kein Ordner für temporäre Dateien bekannt");
    // When base already ends in a separator, no name starts after it and no second separator is
    // added.
    const std::string prefix =
        sys::nameStart(base) == base.size() ? base : base + sys::kPathSeparator;
    std::mt19937_64 rng(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            prefix + "kalovira-" + std::to_string(rng() % 1000000000000ull);
        // Made new, never one that is there already (another user may have put it there).
        const int e = sys::makeFolder(candidate);
        if (e == 0) {
            folder_ = candidate;
            return;
        }
        // EEXIST means the name is taken, so another number is drawn; a new name would not help
        // against other errors.
        if (e != EEXIST) failIn(e, base);
    }
    KaloviraError e("Kein freier Name für einen temporären Ordner in " + base);
    e.setFile(base);
    throw e;
}

TemporaryFolder::~TemporaryFolder() {
    // Only files of this process lie in it.
    std::vector<std::string> names;
    sys::folderEntries(folder_, names);
    // The files go first, because a folder must be empty before it can be removed.
    for (const std::string& name : names)
        sys::removePath(path(name));
    sys::removeFolder(folder_);
}

std::string TemporaryFolder::path(const std::string& name) const {
    return folder_ + sys::kPathSeparator + name;
}

} // namespace kal
